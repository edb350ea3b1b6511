// The table browse's window: builds "Win_Grid" from the browse state, serves the grid's cells
// from the rows of the last load, and runs the commands of the toolbar, the context menu, the
// grid and the search row.
#include "ui/Rot_Grid.h"

#include "appdata/Audit.h"
#include "appdata/Roles.h"
#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/Pictures.h"
#include "kit/QtKit.h"
#include "kit/Toolbars.h"
#include "kit/Widgets.h"
#include "logic/Anonymise.h"
#include "ui/ExportWindow.h"
#include "ui/Printing.h"
#include "ui/Rot_Form.h"
#include "util/Rotinas.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace reg {

namespace {

// A command of the browse the session's role lacks: disabled, its tooltip saying why.
void offerOnlyIfAllowed(QWidget* control, bool allowed) {
    if (allowed)
        return;
    control->setEnabled(false);
    control->setToolTip(qs(notAllowedText()));
}
void offerOnlyIfAllowed(QAction* item, bool allowed) {
    if (allowed)
        return;
    item->setEnabled(false);
    item->setToolTip(qs(notAllowedText()));
}

// Whether the session may change the table by the operation (reads always).
bool mayOperate(Operation operation, const std::string& table) {
    const std::optional<Command> command = commandOf(operation, table);
    return !command || mayWriteRecord(operation, table);
}

// Whether the browse offers Anonymise: for a table that keeps people.
bool offersAnonymise(const std::string& table) {
    const TableDesc* t = MYDB_GETTABLE(table);
    return t && keepsPeople(*t);
}

} // namespace

// The grid's rows as Qt sees them: a row count, and the text and colour of a cell when the view
// asks for one. It holds no copy of the values.
class BrowseModel : public QAbstractTableModel, public ChangeWatcher {
public:
    // The state is held by reference and belongs to BrowseWindow, so the model must be gone before
    // the state is. The grid is its parent, and the window's deletion in ~BrowseWindow takes both.
    BrowseModel(BrowseState& state, QObject* parent) : QAbstractTableModel(parent), state_(state) {}

    // The table is flat: Qt asks for the children of a cell too, and a valid parent has none. The
    // count is that of the rows now shown, so a filter shrinks it.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(state_._ARETURN_SQL.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(state_._AGRIDFIELDS.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole: {
            // A column of items shows the item's text in the program's language (the state holds them so).
            return qs(GRID_QUERY(state_, static_cast<std::size_t>(index.row()) + 1,
                                 static_cast<std::size_t>(index.column()) + 1));
        }
        case Qt::BackgroundRole: {
            const Rgb c = rowColour(state_.nScheme, static_cast<std::size_t>(index.row()) + 1);
            return QColor(c.r, c.g, c.b);
        }
        case Qt::ForegroundRole:
            return QColor(Qt::black);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < static_cast<int>(state_.aHeaders.size()))
            return qs(dictionaryText(state_.aHeaders[static_cast<std::size_t>(section)]));
        return {};
    }

    // The swap has to happen between the two calls, as views drop their indexes on a reset. The
    // selection goes with them, so the caller has to select a row again.
    void replaceRows(BrowseRows rows) {
        beginResetModel();
        state_._ARETURN_SQL = std::move(rows);
        endResetModel();
    }
    // The rows were changed in place.
    void rowsChanged() {
        // Called once the state has been sorted or filtered; the pair makes the views read the row
        // count and cells afresh. It clears the selection, so the selected row has to be read
        // before and set again after, as filterTyped and sortBy do.
        beginResetModel();
        endResetModel();
    }

    // A change followed in place, told to the views in the way that costs them least at a million
    // rows: a row put in or moved as such, a row taken out as a reset (the header's removal looks
    // at every row), a row changed where it stands as changed data.
    void aboutToChange(std::optional<std::size_t> erased, std::optional<std::size_t> inserted) override {
        // Reset is what remains when nothing below fits: a row only taken out, neither place
        // given, or a move that Qt refuses. The choice is kept in pending_ because changed() has
        // to close exactly the operation opened here.
        pending_ = Pending::Reset;
        if (erased && inserted && *erased == *inserted) {
            pending_ = Pending::Data;
            changedRow_ = static_cast<int>(*inserted);
        } else if (erased && inserted) {
            // The new place is counted in the list without the old row, while Qt wants the row to
            // move in front of, counted before the move. Erased 2 and inserted 5 gives 6: row 2
            // goes in front of row 6 and ends up at 5. Moving upwards needs no correction: erased
            // 5 and inserted 2 stays 2.
            const int to = static_cast<int>(*inserted > *erased ? *inserted + 1 : *inserted);
            // When Qt turns the move down it has opened nothing, so pending_ is still Reset and
            // the code falls through to beginResetModel().
            if (beginMoveRows({}, static_cast<int>(*erased), static_cast<int>(*erased), {}, to)) {
                pending_ = Pending::Move;
                return;
            }
        } else if (inserted) {
            beginInsertRows({}, static_cast<int>(*inserted), static_cast<int>(*inserted));
            pending_ = Pending::Insert;
            return;
        }
        // Data opens nothing here: a row changed where it stands needs no call beforehand, just
        // dataChanged once the new values are in.
        if (pending_ == Pending::Reset)
            beginResetModel();
    }
    // Must follow aboutToChange() once the rows are in their new state: Qt needs each begin call
    // closed by its own end call, and views may read the cells again as soon as that is done.
    void changed() override {
        switch (pending_) {
        case Pending::Reset:
            endResetModel();
            break;
        case Pending::Insert:
            endInsertRows();
            break;
        case Pending::Move:
            endMoveRows();
            break;
        case Pending::Data:
            emit dataChanged(index(changedRow_, 0), index(changedRow_, columnCount() - 1));
            break;
        }
    }

private:
    enum class Pending { Reset, Insert, Move, Data };
    BrowseState& state_;
    Pending pending_ = Pending::Reset;
    int changedRow_ = 0;
};

namespace {

// The browse's own captions, tooltips and status texts are translated under this context (lupdate
// reads it as a literal where each text is marked); the dictionary's texts under theirs.
QString translated(const char* text) {
    return QCoreApplication::translate("Browse", text);
}

// The opener of a form that answers with SAVEDATA's word (the record form itself, or a stand-in
// for it), giving the answer typed: the word is read, with the record buffer as the form left it,
// as soon as the form has gone, before anything else can change the buffer.
BrowseWindow::FormOpener answerTyped(BrowseWindow::WordFormOpener opener) {
    return [opener = std::move(opener)](const std::string& table, const std::string& operation,
                                        std::optional<double> width, std::optional<double> height) {
        const std::string word = opener(table, operation, width, height);
        return formOutcome(table, word);
    };
}

// The browse's messages, translated as every message box's text is (kMessageContext).
const char* const kNoKeyShown =
    REG_TR_NOOP("Messages", "The list does not show the table's key: the record cannot be identified");
const char* const kTooComplex =
    REG_TR_NOOP("Messages", "The search text is too complex to look for. Make it simpler and search again.");
const char* const kListNotLoaded =
    REG_TR_NOOP("Messages", "The list could not be loaded from the register. Retry to "
                            "load it again, or Cancel to keep what the list showed before.");
const char* const kNotLoaded = QT_TRANSLATE_NOOP("Browse", "Not loaded");

// The grid: Enter on it changes the selected record, as a double click does, rather than
// reaching the window's default button.
// The filter box: when the user comes to it, the list gets ready for the keys to come (every
// row's text folded once), so that the first key answers as fast as the others.
class FilterBox : public QLineEdit {
public:
    FilterBox(QWidget* parent, std::function<void()> arrived) : QLineEdit(parent), arrived_(std::move(arrived)) {}

protected:
    // The timer is tied to the box, so if the box is destroyed before the event loop turns, the
    // work is dropped instead of running on a window that has gone.
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // After the focus has been drawn: the box shows it has the keys before the work starts.
        QTimer::singleShot(0, this, arrived_);
    }

private:
    std::function<void()> arrived_;
};

// The progress of a load that takes long: after half a second, the rows read so far are shown in
// the status bar of the browse, or of the window the user sees while the browse is not yet shown,
// and the windows are painted again; input waits until the load is over. The status bar is
// given back when the load ends.
class LoadProgress {
public:
    explicit LoadProgress(QWidget* browse) : browse_(browse) { clock_.start(); }
    ~LoadProgress() {
        // The pointer is guarded because events are processed during the load, and the status bar
        // may be destroyed in that time; it is then null and there is nothing to clear.
        if (bar_)
            bar_->clearMessage();
    }
    LoadProgress(const LoadProgress&) = delete;
    LoadProgress& operator=(const LoadProgress&) = delete;

    void rowsRead(std::size_t rows) {
        const qint64 now = clock_.elapsed();
        if (now < kQuietMs || now - shownAt_ < kRepaintMs)
            return;
        shownAt_ = now;
        if (!bar_) {
            QWidget* seen = browse_->isVisible() ? browse_ : QApplication::activeWindow();
            if (seen)
                bar_ = seen->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
        }
        if (bar_)
            bar_->showMessage(translated(QT_TRANSLATE_NOOP("Browse", " Reading the rows: %1 read"))
                                  .arg(qs(ZNTRIM(Number{static_cast<double>(rows), 0}))));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    static constexpr qint64 kQuietMs = 500;
    static constexpr qint64 kRepaintMs = 100;
    QWidget* browse_;
    QPointer<QStatusBar> bar_;
    QElapsedTimer clock_;
    // Starts one interval in the past, so that for the first message the quiet time alone decides.
    qint64 shownAt_ = -kRepaintMs;
};

} // namespace

BrowseWindow::BrowseWindow(const std::string& table, std::optional<std::vector<std::string>> campos,
                           const std::string& where, const std::string& orderBy, std::optional<double> width,
                           std::optional<double> height, std::optional<double> nCorGrid)
    : formOpener_(answerTyped(ROT_FORM)) {
    const QSizeF desktop(desktopSize());
    if (!openBrowse(state_, table, std::move(campos), where, orderBy, width, height, nCorGrid, desktop.width(),
                    desktop.height()))
        return;
    build();
    MONTAGRID();
}

// The grid, the model and the connected lambdas refer to state_ and to this object. Deleting the
// window in the destructor's body removes them while the members still exist. If the window went
// earlier, the guarded pointer is null and the delete does nothing.
BrowseWindow::~BrowseWindow() {
    delete window_;
}

void BrowseWindow::build() {
    const int w = state_.nWindowWidth;
    const int h = state_.nWindowHeight;
    window_ = new ModalWindow(QStringLiteral("Win_Grid"));
    window_->setWindowTitle(qs(dictionaryText(state_.cTitle)));
    window_->setCloseBox(false);
    window_->setFixedClientSize(w, h);
    buildStatusBar(w, h);
    buildToolbar(w);
    buildGrid(w, h);
    buildContextMenu();
    if (!state_.cSearchCaption.empty()) {
        buildSearchRow(w, h);
        buildFilterRow(w, h);
    }
    window_->addHotKey(QKeySequence(Qt::Key_Escape), [this] { window_->release(); });
    // The toolbar takes no focus: its two new commands have keys of their own.
    window_->addHotKey(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
    window_->addHotKey(QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
        if (allowedOrTold(Command::ListOut))
            exportBrowse(state_);
    });
}

void BrowseWindow::buildStatusBar(int w, int h) {
    auto* status = new QStatusBar(window_);
    status->setSizeGripEnabled(false);
    status->setFont(QFont(QStringLiteral("verdana"), 9));
    auto* statusText = new QLabel(
        translated(QT_TRANSLATE_NOOP("Browse", " To change use <Enter> or Click-Double on a table row, <Esc> out")));
    statusText->setTextFormat(Qt::PlainText);
    status->addWidget(statusText, 1);
    const int statusHeight = status->sizeHint().height();
    status->setGeometry(0, h - statusHeight, w, statusHeight);
}

void BrowseWindow::buildToolbar(int w) {
    auto* toolbar = new QToolBar(window_);
    toolbar->setObjectName(QStringLiteral("Grid_ToolBar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(64, 64));
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->setGeometry(0, 0, w, 100);
    auto addButton = [&](const char* name, const char* image, const char* caption, std::function<void()> action,
                         bool allowed = true) {
        QToolButton* b =
            addPictureButton(toolbar, name, image, caption, QSize(96, 96), QSize(64, 64), std::move(action));
        b->setText(translated(caption));
        b->setFocusPolicy(Qt::NoFocus);
        offerOnlyIfAllowed(b, allowed);
    };
    const std::string& table = state_._CTABLENAME;
    const bool listOut = mayDo(Command::ListOut);
    addButton(
        "BTN_Inclui", "Incluir", QT_TRANSLATE_NOOP("Browse", "Insert"), [this] { operate(Operation::Insert); },
        mayOperate(Operation::Insert, table));
    addButton(
        "BTN_Altera", "Alterar", QT_TRANSLATE_NOOP("Browse", "Update"), [this] { operate(Operation::Update); },
        mayOperate(Operation::Update, table));
    addButton(
        "BTN_Exclui", "Excluir", QT_TRANSLATE_NOOP("Browse", "Delete"), [this] { operate(Operation::Delete); },
        mayOperate(Operation::Delete, table));
    if (offersAnonymise(table))
        addButton(
            "BTN_Anonimiza", "Anonimizar", QT_TRANSLATE_NOOP("Browse", "Anonymise"),
            [this] { operate(Operation::Anonymise); }, mayOperate(Operation::Anonymise, table));
    addButton("BTN_Atualiza", "Atualizar", QT_TRANSLATE_NOOP("Browse", "Refresh"),
              [this] { operate(Operation::Refresh); });
    addButton(
        "BTN_Imprime", "Imprimir", QT_TRANSLATE_NOOP("Browse", "Print"), [this] { print(); }, listOut);
    addButton(
        "BTN_Exporta", "Exportar", QT_TRANSLATE_NOOP("Browse", "Export"), [this] { exportBrowse(state_); }, listOut);
    addButton("BTN_Voltar", "Voltar", QT_TRANSLATE_NOOP("Browse", "Exit"), [this] { window_->release(); });
}

void BrowseWindow::buildGrid(int w, int h) {
    grid_ = new RowsView(window_, [this] { operate(Operation::Update); });
    grid_->setObjectName(QStringLiteral("Meu_Grid"));
    grid_->setGeometry(5, 100, w - 15, state_._CORDERBY.empty() ? h - 160 : h - 195);
    const QFont gridFont(QStringLiteral("Courier New"), 10);
    grid_->setFont(gridFont);
    model_ = new BrowseModel(state_, grid_);
    grid_->setModel(model_);
    grid_->setShowGrid(true);
    grid_->setWordWrap(false);
    grid_->setTabKeyNavigation(false);
    grid_->setCornerButtonEnabled(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    // Every row the same height, set once: nothing is measured row by row, whatever the count.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 4);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->horizontalHeader()->setHighlightSections(false);
    // A click on a column's caption sorts by it, a second one the other way; the marker shows which.
    QHeaderView* header = grid_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    showSortMarker();
    QObject::connect(header, &QHeaderView::sectionClicked, window_, [this](int section) { sortBy(section); });
    for (std::size_t c = 0; c < state_.aWidths.size(); ++c)
        grid_->setColumnWidth(static_cast<int>(c), state_.aWidths[c]);
    // The selected row stays marked while another control has the focus.
    QPalette palette = grid_->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    grid_->setPalette(palette);
    QObject::connect(grid_, &QAbstractItemView::doubleClicked, window_, [this] { operate(Operation::Update); });
}

void BrowseWindow::buildContextMenu() {
    auto* menu = new QMenu(grid_);
    for (auto [operation, image] :
         {std::pair{Operation::Insert, "Incluir"}, std::pair{Operation::Update, "Alterar"},
          std::pair{Operation::Delete, "Excluir"}, std::pair{Operation::Anonymise, "Anonimizar"},
          std::pair{Operation::Refresh, "Atualizar"}}) {
        if (operation == Operation::Anonymise && !offersAnonymise(state_._CTABLENAME))
            continue;
        const std::string_view caption = operationWord(operation);
        // The command's word, as its button says it (marked there).
        QAction* item =
            menu->addAction(pictureIcon(QString::fromLatin1(image)), translated(std::string(caption).c_str()));
        // Copied into the lambda: clang 14 cannot capture a structured binding.
        QObject::connect(item, &QAction::triggered, window_, [this, op = operation] { operate(op); });
        offerOnlyIfAllowed(item, mayOperate(operation, state_._CTABLENAME));
    }
    menu->setToolTipsVisible(true);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid_, &QWidget::customContextMenuRequested, window_,
                     [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
}

void BrowseWindow::buildSearchRow(int w, int h) {
    auto* label = new QLabel(window_);
    label->setObjectName(QStringLiteral("Lbl_Filter"));
    label->setText(
        translated(QT_TRANSLATE_NOOP("Browse", "Search for %1")).arg(qs(dictionaryText(state_.cSearchCaption))));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont labelFont(QStringLiteral("verdana"));
    labelFont.setBold(true);
    label->setFont(labelFont);
    QPalette labelColours = label->palette();
    labelColours.setColor(QPalette::WindowText, QColor(32, 91, 164));
    label->setPalette(labelColours);
    label->setGeometry(10, h - 95, w - 20, 20);

    auto* box = new QLineEdit(window_);
    box->setObjectName(QStringLiteral("tbox_Search"));
    box->setGeometry(10, h - 80, w - 100, 24);
    box->setFont(QFont(QStringLiteral("verdana"), 10));
    QPalette boxColours = box->palette();
    boxColours.setColor(QPalette::Text, QColor(0, 0, 255));
    boxColours.setColor(QPalette::Base, QColor(255, 255, 200));
    box->setPalette(boxColours);
    box->setToolTip(translated(QT_TRANSLATE_NOOP("Browse", "Use% for wildcard, for example: jo%smith")));
    box->setMaxLength(255);
    setEnterAction(box, [this] { operate(Operation::Search); });

    auto* button = new QPushButton(translated(QT_TRANSLATE_NOOP("Browse", "Search")), window_);
    button->setObjectName(QStringLiteral("Btn_Busca"));
    button->setGeometry(w - 85, h - 80, 75, 24);
    button->setFont(QFont(QStringLiteral("verdana")));
    // Only Enter navigation makes it the default button, once it reaches it.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, window_, [this] { operate(Operation::Search); });

    QWidget::setTabOrder(grid_, box);
    QWidget::setTabOrder(box, button);
}

void BrowseWindow::buildFilterRow(int w, int h) {
    const int y = h - 50;
    auto* label = new QLabel(translated(QT_TRANSLATE_NOOP("Browse", "Filter")), window_);
    label->setObjectName(QStringLiteral("Lbl_QuickFilter"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* search = window_->findChild<QLabel*>(QStringLiteral("Lbl_Filter"));
    label->setFont(search->font());
    label->setPalette(search->palette());
    label->setGeometry(10, y, 55, 24);

    const bool activeFlag = !state_.cActiveField.empty();
    const int countLeft = activeFlag ? w - 290 : w - 160;
    auto* box = new FilterBox(window_, [this] { prepareFilter(state_); });
    box->setObjectName(QStringLiteral("tbox_QuickFilter"));
    box->setGeometry(70, y, countLeft - 80, 24);
    box->setFont(QFont(QStringLiteral("verdana"), 10));
    box->setMaxLength(255);
    box->setClearButtonEnabled(true);
    box->setToolTip(
        translated(QT_TRANSLATE_NOOP("Browse", "Shows only the rows whose %1 holds this text, with or without accents"))
            .arg(qs(dictionaryText(state_.cSearchCaption))));
    QObject::connect(box, &QLineEdit::textChanged, window_, [this](const QString& text) { filterTyped(ss(text)); });
    // Enter goes to the list, where the next Enter opens the record found.
    setEnterAction(box, [this] {
        noteFocusRequest();
        grid_->setFocus(Qt::OtherFocusReason);
    });

    auto* count = new QLabel(window_);
    count->setObjectName(QStringLiteral("Lbl_Count"));
    count->setTextFormat(Qt::PlainText);
    count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->setFont(QFont(QStringLiteral("verdana"), 9));
    count->setGeometry(countLeft, y, 150, 24);

    if (activeFlag) {
        auto* check = new QCheckBox(translated(QT_TRANSLATE_NOOP("Browse", "Active only")), window_);
        check->setObjectName(QStringLiteral("Chk_ActiveOnly"));
        check->setFont(QFont(QStringLiteral("verdana"), 9));
        check->setGeometry(w - 125, y, 115, 24);
        QObject::connect(check, &QCheckBox::toggled, window_, [this](bool on) { activeOnlyChanged(on); });
        QWidget::setTabOrder(box, check);
    }
    if (auto* button = window_->findChild<QPushButton*>(QStringLiteral("Btn_Busca")))
        QWidget::setTabOrder(button, box);
}

void BrowseWindow::showCount() {
    if (auto* count = window_ ? window_->findChild<QLabel*>(QStringLiteral("Lbl_Count")) : nullptr) {
        const auto number = [](std::size_t n) { return ZNTRIM(Number{static_cast<double>(n), 0}); };
        count->setText(translated(QT_TRANSLATE_NOOP("Browse", "%1 of %2"))
                           .arg(qs(number(state_._ARETURN_SQL.size())), qs(number(state_._ARETURN_SQL.wholeSize()))));
    }
}

void BrowseWindow::filterTyped(const std::string& text) {
    // The record selected stays selected while the filter keeps it, and again once it is cleared.
    const int remembered = selectedRow();
    // The place in the whole list has to be taken before filterRows() runs, because the row
    // numbers of the shown list change with the filter. Rows are counted from 1 in the window and
    // from 0 in the state, so selected row 3 is looked up as 2.
    const std::optional<std::size_t> place =
        remembered > 0 ? std::optional<std::size_t>(state_._ARETURN_SQL.wholePlace(remembered - 1)) : std::nullopt;
    filterRows(state_, text);
    model_->rowsChanged();
    showCount();
    const std::optional<std::size_t> row = place ? state_._ARETURN_SQL.rowAt(*place) : std::nullopt;
    // When the filter has dropped the record, row 1 is selected; with no rows left, selectRow()
    // does nothing. The focus is not touched, so the user can go on typing.
    selectRow(row ? static_cast<int>(*row) + 1 : 1);
}

void BrowseWindow::setFormOpener(WordFormOpener opener) {
    formOpener_ = answerTyped(std::move(opener));
}

void BrowseWindow::openExisting(const Value& key) {
    std::optional<std::size_t> row = rowOfKey(state_, key);
    if (!row) {
        if (auto* box = window_->findChild<QLineEdit*>(QStringLiteral("tbox_QuickFilter")))
            box->clear();
        if (auto* check = window_->findChild<QCheckBox*>(QStringLiteral("Chk_ActiveOnly")))
            check->setChecked(false);
        row = rowOfKey(state_, key);
    }
    if (!row)
        return;
    selectRow(static_cast<int>(*row) + 1);
    operate(Operation::Update);
}

void BrowseWindow::activeOnlyChanged(bool on) {
    const int remembered = selectedRow();
    const std::optional<Value> key =
        remembered > 0 ? rowKey(state_, static_cast<std::size_t>(remembered)) : std::nullopt;
    state_.lActiveOnly = on;
    MONTAGRID();
    if (const std::optional<std::size_t> row = key ? rowOfKey(state_, *key) : std::nullopt)
        selectRow(static_cast<int>(*row) + 1);
}

void BrowseWindow::MONTAGRID() {
    {
        LoadProgress progress(window_);
        std::optional<BrowseRows> rows;
        // A load that failed (already told) is no empty list: the clerk may try again, and on
        // Cancel the rows of the last load stay as they were (none, with a count that says the
        // list was not loaded, when there was none).
        while (!(rows = loadRows(state_, [&progress](std::size_t n) { progress.rowsRead(n); })))
            if (!msgRetryCancel(kListNotLoaded))
                break;
        if (!rows) {
            if (state_._ARETURN_SQL.columnCount() == 0)
                if (auto* count = window_ ? window_->findChild<QLabel*>(QStringLiteral("Lbl_Count")) : nullptr)
                    count->setText(translated(kNotLoaded));
            return;
        }
        const std::optional<std::size_t> sortedBy = std::exchange(state_.nSortColumn, std::nullopt);
        model_->replaceRows(std::move(*rows));
        // The user's sort and filter hold over a reload.
        if (sortedBy &&
            sortRows(state_, *sortedBy, state_.lSortDescending, [&progress](std::size_t n) { progress.rowsRead(n); }))
            model_->rowsChanged();
        if (!state_.cFilter.empty()) {
            filterRows(state_, state_.cFilter);
            model_->rowsChanged();
        }
        showSortMarker();
    }
    showCount();
    if (state_._ARETURN_SQL.empty())
        return;
    selectRow(1);
    grid_->setFocus(Qt::OtherFocusReason);
}

void BrowseWindow::showSortMarker() {
    QHeaderView* header = grid_->horizontalHeader();
    // The user's sort goes before the order the list was opened with, which is marked as
    // ascending; with neither, -1 shows no marker.
    const std::optional<std::size_t> col = state_.nSortColumn ? state_.nSortColumn : orderColumn(state_);
    const bool down = state_.nSortColumn && state_.lSortDescending;
    header->setSortIndicator(col ? static_cast<int>(*col) : -1, down ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void BrowseWindow::sortBy(int section) {
    if (section < 0 || static_cast<std::size_t>(section) >= state_._AGRIDFIELDS.size())
        return;
    const auto col = static_cast<std::size_t>(section);
    const bool sameColumn = state_.nSortColumn ? *state_.nSortColumn == col : orderColumn(state_) == col;
    // Only a second click on the column already in force turns the order round. If the list came
    // ordered by column 1, a click on 1 sorts it downwards and the next one upwards again; a click
    // on column 2 starts upwards. An empty orderColumn() equals no column.
    const bool down = sameColumn && !(state_.nSortColumn && state_.lSortDescending);
    // The record selected before stays selected, wherever it goes.
    const int remembered = selectedRow();
    // Goes in as the selected row's place from 0 and comes back as its place after the sort. With
    // nothing selected no pointer is passed, it stays 0, and row 1 is selected at the end.
    std::size_t followed = remembered > 0 ? static_cast<std::size_t>(remembered - 1) : 0;
    bool sorted = false;
    {
        LoadProgress progress(window_);
        sorted = sortRows(
            state_, col, down, [&progress](std::size_t n) { progress.rowsRead(n); },
            remembered > 0 ? &followed : nullptr);
    }
    // Done even when the sort failed: the header moves its marker by itself on a click, and this
    // sets it back to what the state says.
    showSortMarker();
    if (!sorted)
        return;
    model_->rowsChanged();
    if (model_->rowCount() > 0)
        selectRow(static_cast<int>(followed) + 1);
}

int BrowseWindow::selectedRow() const {
    if (!grid_)
        return 0;
    const QModelIndexList rows = grid_->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

// Row 0 or a row past the end gives an invalid index and changes nothing, so callers may pass the
// result of a calculation on an empty list. Setting the current index together with the selection
// makes the arrow keys go on from this row.
void BrowseWindow::selectRow(int row) {
    const QModelIndex at = model_->index(row - 1, 0);
    if (!at.isValid())
        return;
    grid_->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid_->scrollTo(at);
    grid_->viewport()->update();
}

void BrowseWindow::OPER_TABLE(const std::string& operation) {
    operate(operationOf(operation));
}

void BrowseWindow::operate(Operation operation) {
    if (!window_)
        return;
    const int remembered = selectedRow();
    std::string condition; // of the selected row's record, for a command on it
    switch (operation) {
    case Operation::Search:
        search();
        return;
    case Operation::Refresh:
        MONTAGRID();
        grid_->viewport()->update();
        return;
    case Operation::Insert:
        if (!mayOperate(operation, state_._CTABLENAME)) {
            tellNotAllowed();
            return;
        }
        if (!recordOperation(Operation::Start, state_._CTABLENAME))
            return;
        break;
    case Operation::Update:
    case Operation::Delete:
    case Operation::Anonymise: {
        // A record the role may not change still opens, to be read: its form offers no Save.
        if (operation != Operation::Update && !mayOperate(operation, state_._CTABLENAME)) {
            tellNotAllowed();
            return;
        }
        if (remembered == 0) {
            msgWarning(REG_TR_NOOP("Messages", "Select a record"));
            return;
        }
        const std::optional<std::string> where = keyCondition(state_, static_cast<std::size_t>(remembered));
        if (!where) {
            msgWarning(kNoKeyShown);
            return;
        }
        if (!recordOperation(Operation::Read, state_._CTABLENAME, *where))
            return;
        condition = *where;
        break;
    }
    case Operation::Start:
    case Operation::Read:
    case Operation::Other:
        return;
    }

    const std::optional<Value> openedKey = remembered > 0 && operation != Operation::Insert
                                               ? rowKey(state_, static_cast<std::size_t>(remembered))
                                               : std::nullopt;
    // An anonymised record has changed as if saved from its form: the list follows it the same way.
    const FormOutcome outcome =
        operation != Operation::Anonymise ? formOpener_(state_._CTABLENAME, std::string(operationWord(operation)),
                                                        state_._NSCREENWIDTH, state_._NSCREENHEIGHT)
        : anonymiseAsked(state_._CTABLENAME, condition) ? FormOutcome{FormResult::Updated, openedKey}
                                                        : FormOutcome{};
    const FormFollowUp next =
        followUpForm(outcome, openedKey, static_cast<std::size_t>(remembered),
                     [this](const std::optional<Value>& oldKey, const std::optional<Value>& newKey,
                            std::size_t oldRow) { return followChange(state_, oldKey, newKey, oldRow, model_); });
    switch (next.step) {
    case FormFollowUp::Step::Nothing:
        return; // cancelled, or the form has told of its failure: the grid stays as it was
    case FormFollowUp::Step::OpenExisting:
        openExisting(*next.openKey);
        return;
    case FormFollowUp::Step::Reload:
        MONTAGRID();
        break;
    case FormFollowUp::Step::Followed:
        showCount(); // a row came or went: the count says so, as a reload's would
        break;       // the model has been told of each row as the list followed
    }
    selectRow(static_cast<int>(next.rowToSelect(static_cast<std::size_t>(model_->rowCount()))));
    grid_->setFocus(Qt::OtherFocusReason);
    grid_->viewport()->update();
}

void BrowseWindow::search() {
    if (state_._ARETURN_SQL.empty()) {
        msgWarning(REG_TR_NOOP("Messages", "No Records"));
        return;
    }
    auto* box = window_->findChild<QLineEdit*>(QStringLiteral("tbox_Search"));
    const std::string text = box ? ss(box->text()) : std::string();
    if (isBlankText(text)) {
        operate(Operation::Refresh);
        return;
    }
    bool tooComplex = false;
    const std::optional<std::size_t> row = searchRow(state_, text, &tooComplex);
    if (row) {
        selectRow(static_cast<int>(*row));
        grid_->setFocus(Qt::OtherFocusReason);
    } else if (tooComplex) {
        msgWarning(kTooComplex, REG_TR_NOOP("Messages", "Search"));
    } else {
        msgWarning(REG_TR_NOOP("Messages", "Search not found"), REG_TR_NOOP("Messages", "Search"));
    }
}

void BrowseWindow::print() {
    if (!allowedOrTold(Command::ListOut))
        return;
    const int row = selectedRow();
    std::function<std::optional<PrintTable>(bool)> recordWith;
    std::function<std::optional<PrintTable>()> record;
    if (row > 0 && keyColumn(state_)) {
        recordWith = [this, row](bool sensitive) {
            const QSizeF desktop(desktopSize());
            std::optional<PrintTable> sheet =
                rowRecordSheet(state_, static_cast<std::size_t>(row - 1), state_._NSCREENWIDTH, state_._NSCREENHEIGHT,
                               desktop.width(), desktop.height(), sensitive);
            if (!sheet)
                msgInfo(REG_TR_NOOP(
                    "Messages", "The selected record could not be read; it may have been removed. Refresh the list."));
            return sheet;
        };
        record = [recordWith] { return recordWith(false); };
    }
    appendAudit(AuditAction::Print, state_._CTABLENAME);
    // Sensitive data asked onto paper is accounted for, as the print itself is.
    const auto listWith = [this](bool sensitive) {
        if (sensitive)
            appendAudit(AuditAction::Print, state_._CTABLENAME, "", sensitiveIncludedText());
        return listTable(state_, sensitive);
    };
    printPreview(listTable(state_), {}, record, SensitiveChoice{listWith, recordWith});
}

void BrowseWindow::run() {
    // With no window built this returns at once, which is how ROT_GRID() ends when there is
    // nothing to show.
    if (window_)
        window_->run();
}

void ROT_GRID(const std::string& table, std::optional<std::vector<std::string>> campos, const std::string& where,
              const std::string& orderBy, std::optional<double> width, std::optional<double> height,
              std::optional<double> nCorGrid) {
    // The browse lives on the stack for as long as run() lasts; its destructor then deletes the
    // window.
    BrowseWindow browse(table, std::move(campos), where, orderBy, width, height, nCorGrid);
    browse.run();
}

} // namespace reg
