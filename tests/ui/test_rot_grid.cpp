// The table browse on real widgets: the three browses of the main window as they open, the
// window's layout, cells and colours, every command from toolbar, context menu, grid and search
// row, with a scripted record form in place of the real one, and the look of the three browses.
// With REG_SCREENSHOT_DIR set, the looks are also written there as PNG files.
#include "ui/Rot_Grid.h"

#include "kit/ModalWindow.h"
#include "support/Controls.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using reg::test::child;

using namespace reg;

namespace {

// Opens the table browse on real widgets and works it as a user would, by buttons, menu, keys and
// clicks, or directly by command word through OPER_TABLE. Rows are put in by plain SQL, so an open
// browse knows nothing of them until it loads again. Most tests get their browse from
// activities(), whose scripted form notes each call in formCalls and then returns a word: the
// operation's name makes the browse reload, an empty string means the form was cancelled. Messages
// and questions are collected by the kit, and its answers have to be set before the step that
// asks.
const char* const kAssociateColumns =
    "Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,Res_District,Res_City,Res_UF,Res_Cep";

// One call of the scripted record form.
struct FormCall {
    std::string table;
    std::string operation;
    std::optional<double> width;
    std::optional<double> height;
    Value description; // the activity in the record buffer when the form opened
};

// The whole screen, panels included. A browse opened without sizes measures itself against it, so
// the expected sizes must start from the same rectangle.
QSize desktop() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

QColor colourOf(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

} // namespace

// Each private slot is a test, with init before it and cleanup after it. A slot whose name ends in
// _data supplies the rows for the slot of the same name, which then runs once for every row.
class TestRotGrid : public QObject {
    Q_OBJECT

private:
    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;
    std::vector<FormCall> formCalls;

    static QTableView* grid(BrowseWindow& b) { return child<QTableView>(b, "Meu_Grid"); }
    // Rows and columns count from 1 here, as selectedRow() does, while the model counts from 0:
    // cell(b, 1, 2) reads index(0, 1), the second column of the first row.
    static QString cell(BrowseWindow& b, int row, int col) {
        return grid(b)->model()->index(row - 1, col - 1).data().toString();
    }

    // The descriptions go through C2SQL, which writes them as literals for the register's dialect.
    // On an empty table the codes follow the order of the list, which the sorting test depends on.
    void addActivities(std::initializer_list<const char*> descriptions) {
        for (const char* d : descriptions)
            QVERIFY(fixture.exec("INSERT INTO Activity_Table(Actv_Description) VALUES (" +
                                 C2SQL(Value{d}, registerDialect()) + ")"));
    }
    // The values must stay in the order of kAssociateColumns: five from the arguments, then nine
    // fixed ones, fourteen in all. The birth date is put between quotes as given, so an empty
    // string stores a blank date.
    void addAssociate(const std::string& name, int gender, const std::string& birth, int bloodType, bool active) {
        QVERIFY(fixture.exec(std::string("INSERT INTO Associate(") + kAssociateColumns + ") VALUES (" +
                             C2SQL(Value{name}, registerDialect()) + "," + std::to_string(gender) + ",'" + birth +
                             "'," + std::to_string(bloodType) + "," + (active ? "1" : "0") +
                             ",'1','2','2026-01-01',1,'RUA DA PAZ','CENTRO','VALMORA',20,'55550000')"));
    }

    // The browse of activities, with a form that records each call and then does `act`.
    std::unique_ptr<BrowseWindow> activities(std::function<std::string(const std::string& op)> act,
                                             std::optional<std::vector<std::string>> campos = std::nullopt) {
        // The two empty options are width and height, left for the browse to choose; the last
        // argument is the colour scheme. The grid shows the columns in campos, or the dictionary's
        // own choice when there are none.
        auto b = std::make_unique<BrowseWindow>("Activity_Table", std::move(campos), "", "Actv_Description",
                                                std::nullopt, std::nullopt, 2);
        // The opener stays in the browse after this method has returned, so it holds its own copy
        // of act. It also holds this object, whose formCalls it fills.
        b->setFormOpener([this, act](const std::string& table, const std::string& op, std::optional<double> w,
                                     std::optional<double> h) {
            // The description is noted before act runs, because act may write to the same record
            // buffer. In the update test this keeps DANCE, the record that was opened, and not
            // ZUMBA, the text stored over it.
            formCalls.push_back({table, op, w, h, MYDB_FIELDVALUE("Activity_Table", "Actv_Description")});
            return act(op);
        });
        return b;
    }
    // A form that stores the record as a user would: a new description, then the operation.
    static std::string storeAs(const std::string& op, const char* description) {
        // The condition is made from the record buffer, so it is taken before the new description
        // goes in. An insert has no stored record to point at and needs none.
        const std::string condition = op == "Insert" ? "" : MYDB_MOUNTWHERE("Activity_Table");
        if (op != "Delete")
            MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{description});
        // A failed operation returns an empty string, which the browse cannot tell from a
        // cancelled form: it does not reload.
        return MYDB_OPERATION(op, "Activity_Table", condition) ? op : "";
    }
    // Being visible is not enough: the tests that press keys rely on QApplication::focusWidget(),
    // which is null while no window of the program is active.
    static void show(BrowseWindow& b) {
        b.window()->show();
        b.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b.window()));
    }
    // Takes a row counted from 1. It moves the current index and the selection together, as a
    // click on the row does; setting only one of them would leave the grid in a state no user can
    // bring about.
    static void select(BrowseWindow& b, int row) {
        grid(b)->selectionModel()->setCurrentIndex(grid(b)->model()->index(row - 1, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private slots:
    // formCalls belongs to the test object, which lives through all the tests, so it has to be
    // emptied here for the counts of calls to hold.
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
        formCalls.clear();
    }
    void cleanup() { kit.reset(); }

    // The column names must match those fetched or compared in the test below. The expected
    // headers are also a check on what stays out of the list: the users' browse shows the login
    // and nothing else.
    void theThreeBrowsesOpenAsTheMainWindowCallsThem_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<double>("scheme");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QString>("filter");
        QTest::newRow("associates") << "Associate"
                                    << "Name" << 1.0 << "Register of Members"
                                    << QStringList{"Matriculation", "Full Name",  "Gender",
                                                   "Birth",         "Blood Type", "Active"}
                                    << QList<int>{130, 400, 100, 100, 100, 100} << "Search for Full Name";
        QTest::newRow("activities") << "Activity_Table"
                                    << "Actv_Description" << 2.0 << "Activity Table"
                                    << QStringList{"Activity Code", "Description of Activity"} << QList<int>{130, 400}
                                    << "Search for Description of Activity";
        QTest::newRow("users") << "User"
                               << "Login" << 3.0 << "Table Users" << QStringList{"User Name"} << QList<int>{100}
                               << "Search for User Name";
    }
    void theThreeBrowsesOpenAsTheMainWindowCallsThem() {
        QFETCH(QString, table);
        QFETCH(QString, orderBy);
        QFETCH(double, scheme);
        // No fields and no sizes are given, so columns, widths and window size are all the
        // browse's own choice.
        BrowseWindow b(table.toStdString(), std::nullopt, "", orderBy.toStdString(), std::nullopt, std::nullopt,
                       scheme);
        QVERIFY(b.window());
        QCOMPARE(b.window()->objectName(), QStringLiteral("Win_Grid"));
        // QTEST compares with the named column of the current data row, so those values need no
        // QFETCH.
        QTEST(b.window()->windowTitle(), "title");
        // Half the desktop each way, less 50 in width: 910 x 540 on a screen of 1920 x 1080.
        QCOMPARE(b.window()->size(), QSize(desktop().width() / 2 - 50, desktop().height() / 2));
        // Equal limits mean that the user cannot resize the window. The fixed positions checked in
        // windowLayout count on that.
        QCOMPARE(b.window()->minimumSize(), b.window()->maximumSize());
        QVERIFY(!(b.window()->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(b.window()->windowFlags() & Qt::WindowSystemMenuHint));

        QStringList headers;
        QList<int> widths;
        // Gathers all the columns before comparing, so a column too many, one too few or two in
        // the wrong order all fail.
        for (int c = 0; c < grid(b)->model()->columnCount(); ++c) {
            headers << grid(b)->model()->headerData(c, Qt::Horizontal).toString();
            widths << grid(b)->columnWidth(c);
        }
        QTEST(headers, "headers");
        QTEST(widths, "widths");
        QTEST(child<QLabel>(b, "Lbl_Filter")->text(), "filter");
        // An empty table: an empty grid with nothing selected.
        QCOMPARE(grid(b)->model()->rowCount(), 0);
        // Rows count from 1, which leaves 0 to say that no row is selected.
        QCOMPARE(b.selectedRow(), 0);
        QCOMPARE(kit->shown.size(), size_t(0));
    }

    void windowLayout() {
        BrowseWindow b("Associate", std::nullopt, "", "Name", 1000, 600, 1);
        // The browse was given 1000 x 600. It takes 50 off the width and leaves the height alone,
        // so every position below is worked out from 950 and 600.
        const int w = 950, h = 600;
        QCOMPARE(b.window()->size(), QSize(w, h));
        // Here that makes 935 x 405. The 195 left out of the height hold the toolbar above the
        // grid, and the search row and the status bar below it.
        QCOMPARE(grid(b)->geometry(), QRect(5, 100, w - 15, h - 195));
        QCOMPARE(grid(b)->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(grid(b)->font().pointSize(), 10);
        QVERIFY(grid(b)->showGrid());
        QCOMPARE(grid(b)->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid(b)->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(grid(b)->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        // The selected row keeps its colour when the window is no longer the active one.
        QCOMPARE(grid(b)->palette().color(QPalette::Inactive, QPalette::Highlight),
                 grid(b)->palette().color(QPalette::Active, QPalette::Highlight));

        auto* label = child<QLabel>(b, "Lbl_Filter");
        QCOMPARE(label->geometry(), QRect(10, h - 95, w - 20, 20));
        QCOMPARE(label->font().family(), QStringLiteral("verdana"));
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(32, 91, 164));

        auto* box = child<QLineEdit>(b, "tbox_Search");
        QCOMPARE(box->geometry(), QRect(10, h - 80, w - 100, 24));
        QCOMPARE(box->font().family(), QStringLiteral("verdana"));
        QCOMPARE(box->font().pointSize(), 10);
        QCOMPARE(box->palette().color(QPalette::Text), QColor(0, 0, 255));
        QCOMPARE(box->palette().color(QPalette::Base), QColor(255, 255, 200));
        QCOMPARE(box->toolTip(), QStringLiteral("Use% for wildcard, for example: jo%smith"));
        QCOMPARE(box->maxLength(), 255);

        auto* button = child<QPushButton>(b, "Btn_Busca");
        // The search box ends at 10 + 850 = 860. The button starts 5 further on, at 865, and ends
        // at 940, which leaves 10 to the window's edge.
        QCOMPARE(button->geometry(), QRect(w - 85, h - 80, 75, 24));
        QCOMPARE(button->text(), QStringLiteral("Search"));
        QCOMPARE(button->font().family(), QStringLiteral("verdana"));

        auto* status = b.window()->findChild<QStatusBar*>();
        QVERIFY(status);
        // QRect::bottom() is the last row inside the rectangle, not the one after it: 599 in a
        // window 600 high.
        QCOMPARE(status->geometry().bottom(), h - 1);
        QCOMPARE(status->geometry().width(), w);
        QCOMPARE(status->findChild<QLabel*>()->text(),
                 QStringLiteral(" To change use <Enter> or Click-Double on a table row, <Esc> out"));
        QCOMPARE(status->font().family(), QStringLiteral("verdana"));
        QCOMPARE(status->font().pointSize(), 9);

        show(b); // lays the toolbar out
        auto* toolbar = child<QToolBar>(b, "Grid_ToolBar");
        const char* names[] = {"BTN_Inclui",  "BTN_Altera",  "BTN_Exclui", "BTN_Atualiza",
                               "BTN_Imprime", "BTN_Exporta", "BTN_Voltar"};
        const char* captions[] = {"Insert", "Update", "Delete", "Refresh", "Print", "Export", "Exit"};
        // Starts below 0 so that a first button at x = 0 still passes; after that each button must
        // lie to the right of the one before.
        int left = -1;
        for (int i = 0; i < 7; ++i) {
            auto* t = toolbar->findChild<QToolButton*>(QString::fromLatin1(names[i]));
            QVERIFY2(t, names[i]);
            QCOMPARE(t->text(), QString::fromLatin1(captions[i]));
            QCOMPARE(t->size(), QSize(96, 96));
            QCOMPARE(t->iconSize(), QSize(64, 64));
            QVERIFY2(!t->icon().isNull(), names[i]);
            QCOMPARE(t->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(t->autoRaise());
            QCOMPARE(t->toolTip(), QString());
            QVERIFY2(t->x() > left, "buttons run left to right");
            left = t->x();
        }

        // Without an ordering column the grid is taller and there is no search row.
        BrowseWindow plain("Associate", std::nullopt, "", "", 1000, 600);
        // The 35 pixels of the search row go to the grid: 600 - 160 = 440 high instead of 405.
        QCOMPARE(grid(plain)->geometry(), QRect(5, 100, w - 15, h - 160));
        QVERIFY(!plain.window()->findChild<QLineEdit*>("tbox_Search"));
        QVERIFY(!plain.window()->findChild<QLabel*>("Lbl_Filter"));
        QVERIFY(!plain.window()->findChild<QPushButton*>("Btn_Busca"));
        // An ordering column that is not shown keeps the shorter grid, and no search row either.
        BrowseWindow hidden("Associate", std::vector<std::string>{"Matricula"}, "", "Name", 1000, 600);
        QCOMPARE(grid(hidden)->geometry().height(), h - 195);
        QVERIFY(!hidden.window()->findChild<QLineEdit*>("tbox_Search"));
    }

    void sizesLargerThanTheDesktopAreCutAndReachTheForm() {
        // Both sizes go beyond the screen on purpose. On one of 1920 x 1080 the request is 2420 x
        // 1380: it is cut to 1920 x 1080, and the window then takes its 50 off the width, giving
        // 1870 x 1080.
        BrowseWindow b("User", std::nullopt, "", "Login", desktop().width() + 500.0, desktop().height() + 300.0, 3);
        QCOMPARE(b.window()->size(), QSize(desktop().width() - 50, desktop().height()));
        std::vector<std::pair<std::optional<double>, std::optional<double>>> sizes;
        // The form receives the sizes after the cut to the desktop but before the 50 come off, so
        // it can work out its own margins. The empty word counts as a cancelled form.
        b.setFormOpener([&](const std::string&, const std::string&, std::optional<double> w, std::optional<double> h) {
            sizes.emplace_back(w, h);
            return std::string();
        });
        b.OPER_TABLE("Insert");
        QCOMPARE(sizes.size(), size_t(1));
        QCOMPARE(sizes[0].first, std::optional<double>(desktop().width()));
        QCOMPARE(sizes[0].second, std::optional<double>(desktop().height()));
    }

    void chosenFieldsKeepTheDictionaryOrder() {
        // The names are matched whatever their case, and neither their case nor their order here
        // decides anything: the columns come in the dictionary's order, under its captions.
        BrowseWindow b("Associate", std::vector<std::string>{"ACTIVE", "birth", "Name"}, "", "Name");
        QCOMPARE(grid(b)->model()->columnCount(), 3);
        QCOMPARE(grid(b)->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Full Name"));
        QCOMPARE(grid(b)->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Birth"));
        QCOMPARE(grid(b)->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Active"));
    }

    void nothingToShowOpensNoWindow() {
        // An unknown table leaves an object without a window and says nothing, while a known table
        // with none of the wanted fields also tells the user. A caller has to test window() before
        // using it.
        BrowseWindow unknown("Nowhere");
        QVERIFY(!unknown.window());
        QCOMPARE(kit->shown.size(), size_t(0));
        ROT_GRID("Nowhere"); // returns at once

        BrowseWindow none("Associate", std::vector<std::string>{"NoSuchField"});
        QVERIFY(!none.window());
        QCOMPARE(kit->shown, (std::vector<test::Shown>{{MessageKind::Information, "No Defined Fields in Grid", ""}}));
        QVERIFY(!findWindow("Win_Grid"));
    }

    void cellsShowTextsAndSchemeColours() {
        // Each row brings its own edge case: spaces at the end of a name and a gender with no text
        // in the first, a blank date and an inactive member in the second, a high blood type
        // number in the third.
        addAssociate("ANA   ", 0, "1950-03-05", 3, true);
        addAssociate("BIA", 2, "", 1, false);
        addAssociate("CAIO", 1, "1949-12-31", 9, true);
        BrowseWindow b("Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 4);
        QCOMPARE(grid(b)->model()->rowCount(), 3);
        QCOMPARE(cell(b, 1, 1), QStringLiteral("1"));
        QCOMPARE(cell(b, 1, 2), QStringLiteral("ANA"));
        QCOMPARE(cell(b, 1, 3), QString());
        // Dates are shown day first: 1950-03-05 becomes 05/03/1950.
        QCOMPARE(cell(b, 1, 4), QStringLiteral("05/03/1950"));
        QCOMPARE(cell(b, 1, 5), QStringLiteral("A-"));
        QCOMPARE(cell(b, 1, 6), QStringLiteral("Yes"));
        QCOMPARE(cell(b, 2, 3), QStringLiteral("Female"));
        // A blank date keeps its separators, so the cell is not an empty text.
        QCOMPARE(cell(b, 2, 4), QStringLiteral("  /  /"));
        QCOMPARE(cell(b, 2, 6), QStringLiteral("No"));
        QCOMPARE(cell(b, 3, 5), QStringLiteral("O-"));
        for (int row = 1; row <= 3; ++row)
            for (int col = 1; col <= 6; ++col) {
                const QModelIndex at = grid(b)->model()->index(row - 1, col - 1);
                // The colours go by the row's number counted from 1: rows 1 and 3 have the lighter
                // one, row 2 the darker.
                QCOMPARE(at.data(Qt::BackgroundRole).value<QColor>(),
                         colourOf(row % 2 ? Rgb{255, 196, 255} : Rgb{255, 145, 255}));
                QCOMPARE(at.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
                // Masked because the role holds the vertical alignment as well. Numbers and dates
                // stand on the left like the texts.
                QCOMPARE(at.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                         Qt::AlignLeft);
            }
        // Loading selects row 1 and gives the grid the focus.
        QCOMPARE(b.selectedRow(), 1);
        QCOMPARE(b.window()->focusWidget(), grid(b));
    }

    // A click on a caption sorts by that column, a second click the other way; the marker shows
    // which, the selected record stays selected, and a Refresh keeps the order.
    void aClickOnACaptionSortsByThatColumn() {
        addActivities({"DANCE", "CHESS", "YOGA", "ART"}); // codes 1 to 4
        auto b = activities([](const std::string& op) { return op; });
        show(*b);
        QHeaderView* header = grid(*b)->horizontalHeader();
        QCOMPARE(header->sortIndicatorSection(), 1); // the load's order: by description
        auto click = [&](int section) {
            // Ten pixels into the caption: a press right on the border between two captions would
            // take hold of the column's width instead of sorting.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
        };
        // The list opens as ART, CHESS, DANCE, YOGA.
        select(*b, 3); // DANCE
        click(1);      // the description again: downwards
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(cell(*b, 1, 2), QStringLiteral("YOGA"));
        QCOMPARE(cell(*b, 4, 2), QStringLiteral("ART"));
        // DANCE has moved from row 3 to row 2, and the selection went with it: sorting follows the
        // record, not the row number.
        QCOMPARE(cell(*b, b->selectedRow(), 2), QStringLiteral("DANCE"));
        // The codes follow the order of insertion, so upwards gives DANCE, CHESS, YOGA, ART, and
        // downwards the reverse.
        click(0); // by code, upwards
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(cell(*b, 1, 2), QStringLiteral("DANCE"));
        QCOMPARE(cell(*b, 3, 2), QStringLiteral("YOGA"));
        QCOMPARE(cell(*b, b->selectedRow(), 2), QStringLiteral("DANCE"));
        click(0); // by code, downwards
        QCOMPARE(cell(*b, 1, 2), QStringLiteral("ART"));
        // This reads the table again, and the load must use the order the user last chose, not the
        // one the browse was opened with.
        b->OPER_TABLE("Refresh");
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(cell(*b, 1, 2), QStringLiteral("ART"));
        QCOMPARE(cell(*b, 4, 2), QStringLiteral("DANCE"));
    }

    void insertReloadsWithRowOneSelected() {
        addActivities({"CHESS", "DANCE", "YOGA"});
        auto b = activities([](const std::string& op) { return storeAs(op, "ART"); });
        // Starts from row 3, so that finding row 1 selected afterwards is the work of the reload
        // and not what was there before.
        select(*b, 3);
        b->OPER_TABLE("Insert");
        QCOMPARE(formCalls.size(), size_t(1));
        QCOMPARE(formCalls[0].table, std::string("Activity_Table"));
        QCOMPARE(formCalls[0].operation, std::string("Insert"));
        QCOMPARE(formCalls[0].description, Value{""}); // the form opens on the defaults
        QCOMPARE(grid(*b)->model()->rowCount(), 4);
        QCOMPARE(cell(*b, 1, 2), QStringLiteral("ART"));
        QCOMPARE(b->selectedRow(), 1);
        QCOMPARE(child<QLabel>(*b, "Lbl_Count")->text(), QString("4 of 4")); // counted as followed
    }

    void updateSelectsTheSameRowNumberAgain() {
        addActivities({"CHESS", "DANCE", "YOGA", "WALKING"});
        auto b = activities([](const std::string& op) { return storeAs(op, "ZUMBA"); });
        // Sorted by description, row 2 is DANCE. Once that is ZUMBA, the order is CHESS, WALKING,
        // YOGA, ZUMBA: the row number is kept and the selection now stands on WALKING, unlike
        // sorting and filtering, which stay with the record.
        select(*b, 2);
        b->OPER_TABLE("Update");
        QCOMPARE(formCalls.size(), size_t(1));
        QCOMPARE(formCalls[0].description, Value{"DANCE"}); // the selected row's record, read by its key
        QCOMPARE(cell(*b, 4, 2), QStringLiteral("ZUMBA"));  // sorted elsewhere now
        QCOMPARE(b->selectedRow(), 2);
        QCOMPARE(cell(*b, 2, 2), QStringLiteral("WALKING"));
    }

    void deleteReloadsWithRowOneSelected() {
        addActivities({"CHESS", "DANCE", "YOGA"});
        // The empty description is not used: storeAs leaves the buffer alone for a Delete.
        auto b = activities([](const std::string& op) { return storeAs(op, ""); });
        // The deleted row was the last of three, so its number no longer exists in the new list of
        // two.
        select(*b, 3);
        b->OPER_TABLE("Delete");
        QCOMPARE(formCalls.size(), size_t(1));
        QCOMPARE(formCalls[0].description, Value{"YOGA"});
        QCOMPARE(grid(*b)->model()->rowCount(), 2);
        QCOMPARE(b->selectedRow(), 1);
        QCOMPARE(child<QLabel>(*b, "Lbl_Count")->text(), QString("2 of 2"));
    }

    void aCancelledFormLeavesTheGridAsItWas() {
        for (const char* op : {"Insert", "Update", "Delete"}) {
            // Every round needs its own register, because the last one left a fourth activity
            // behind. formCalls keeps growing over the rounds, which is why only its last entry is
            // checked.
            fixture.fresh();
            addActivities({"CHESS", "DANCE", "YOGA"});
            auto b = activities([](const std::string&) { return std::string(); });
            select(*b, 3);
            addActivities({"ART"}); // behind the browse's back: only a reload would show it
            b->OPER_TABLE(op);
            QCOMPARE(formCalls.back().operation, std::string(op));
            QCOMPARE(grid(*b)->model()->rowCount(), 3);
            QCOMPARE(b->selectedRow(), 3);
        }
    }

    void refreshReloads() {
        addActivities({"CHESS", "DANCE"});
        // This form would answer as if it had stored something, so a Refresh that opened it by
        // mistake would show up in formCalls.
        auto b = activities([](const std::string&) { return std::string("Insert"); });
        select(*b, 2);
        addActivities({"ART"});
        b->OPER_TABLE("Refresh");
        QCOMPARE(formCalls.size(), size_t(0));
        QCOMPARE(grid(*b)->model()->rowCount(), 3);
        QCOMPARE(b->selectedRow(), 1);
        b->OPER_TABLE("refresh"); // words are exact: this one does nothing
        QCOMPARE(kit->shown.size(), size_t(0));
    }

    void aListThatFailsToLoadSaysSoAndOffersRetry() {
        const std::string notLoaded = "The list could not be loaded from the register. Retry to load it again, or "
                                      "Cancel to keep what the list showed before.";
        addActivities({"CHESS", "DANCE"});
        auto b = activities([](const std::string& op) { return op; });
        QCOMPARE(grid(*b)->model()->rowCount(), 2);

        // Cancelled: the rows of the last load stay, with their count, never an empty list.
        QVERIFY(fixture.exec("ALTER TABLE Activity_Table RENAME TO Activity_Away"));
        // A false answer stands for Cancel, a true one for Retry.
        kit->answers = {false};
        b->MONTAGRID();
        QCOMPARE(kit->questions.size(), size_t(1));
        QCOMPARE(kit->questions[0].text, notLoaded);
        QCOMPARE(grid(*b)->model()->rowCount(), 2);
        QCOMPARE(cell(*b, 2, 2), QString("DANCE"));
        QCOMPARE(child<QLabel>(*b, "Lbl_Count")->text(), QString("2 of 2"));

        // Retried once the table is back: the list as it is now.
        kit->questions.clear();
        kit->answers = {true};
        // Runs while the question is on the screen. The table comes back between the failed load
        // and the retry, with one row more, so the count of 3 proves that the list was read again.
        kit->whileAsked = [this] {
            QVERIFY(fixture.exec("ALTER TABLE Activity_Away RENAME TO Activity_Table"));
            addActivities({"ART"});
        };
        b->MONTAGRID();
        // The next part asks a question too. With the hook left in place the table would be
        // renamed back in the middle of it, and the rename at the end of the test would fail.
        kit->whileAsked = nullptr;
        QCOMPARE(kit->questions.size(), size_t(1));
        QCOMPARE(grid(*b)->model()->rowCount(), 3);
        QCOMPARE(child<QLabel>(*b, "Lbl_Count")->text(), QString("3 of 3"));

        // A list that never loaded says so, not "0 of 0".
        QVERIFY(fixture.exec("ALTER TABLE Activity_Table RENAME TO Activity_Away"));
        kit->questions.clear();
        kit->answers = {false};
        // The browse loads while it is being built, so the question has been asked and answered by
        // the time this returns.
        auto never = activities([](const std::string& op) { return op; });
        QCOMPARE(kit->questions.size(), size_t(1));
        QCOMPARE(grid(*never)->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(*never, "Lbl_Count")->text(), QString("Not loaded"));
        // Gives the table its own name back for whatever still uses this register.
        QVERIFY(fixture.exec("ALTER TABLE Activity_Away RENAME TO Activity_Table"));
    }

    void commandsWithoutARecordOpenNoForm() {
        auto b = activities([](const std::string& op) { return op; });
        // The table is empty, so no row is selected. Update and Delete ask for a record; Search
        // has its own word, as it needs rows but no selected one.
        b->OPER_TABLE("Update");
        b->OPER_TABLE("Delete");
        b->OPER_TABLE("Search");
        QCOMPARE(kit->shown, (std::vector<test::Shown>{{MessageKind::Warning, "Select a record", ""},
                                                       {MessageKind::Warning, "Select a record", ""},
                                                       {MessageKind::Warning, "No Records", ""}}));
        QCOMPARE(formCalls.size(), size_t(0));

        // A record deleted since the load is not found by its key: no form, no word.
        kit->shown.clear();
        addActivities({"CHESS"});
        // The load selects CHESS in row 1. The Update below therefore gets past the check for a
        // selected record and fails only when it reads that record by its key.
        b->MONTAGRID();
        QVERIFY(fixture.exec("DELETE FROM Activity_Table"));
        b->OPER_TABLE("Update");
        QCOMPARE(formCalls.size(), size_t(0));
        QCOMPARE(kit->shown.size(), size_t(0));

        // A list without the key column cannot tell which record a row is.
        addActivities({"DANCE"});
        // Shows the description alone. The key of a record is taken from the row itself, so
        // without Actv_Cod among the columns the command stops before any form, even with a row
        // selected.
        auto keyless =
            activities([](const std::string& op) { return op; }, std::vector<std::string>{"Actv_Description"});
        keyless->OPER_TABLE("Delete");
        QCOMPARE(formCalls.size(), size_t(0));
        QCOMPARE(kit->shown, (std::vector<test::Shown>{
                                 {MessageKind::Warning,
                                  "The list does not show the table's key: the record cannot be identified", ""}}));
    }

    void toolbarMenuGridAndKeysRunTheCommands() {
        addActivities({"CHESS", "DANCE"});
        // Every form counts as cancelled, so the list does not reload between commands and the
        // same selected row serves for all of them.
        auto b = activities([](const std::string&) { return std::string(); });
        show(*b);
        // The context menu is a child of the grid, so its commands can be run without opening it
        // on the screen.
        auto* menu = grid(*b)->findChild<QMenu*>();
        QVERIFY(menu);
        QStringList captions;
        for (QAction* a : menu->actions()) {
            captions << a->text();
            QVERIFY(!a->icon().isNull());
        }
        QCOMPARE(captions, (QStringList{"Insert", "Update", "Delete", "Refresh"}));

        const char* buttons[] = {"BTN_Inclui", "BTN_Altera", "BTN_Exclui"};
        const char* words[] = {"Insert", "Update", "Delete"};
        // Button and menu entry are tried in turn with the same command and must each open one
        // form: two calls per round, both with the same word.
        for (int i = 0; i < 3; ++i) {
            formCalls.clear();
            child<QToolButton>(*b, buttons[i])->click();
            menu->actions()[i]->trigger();
            QCOMPARE(formCalls.size(), size_t(2));
            QCOMPARE(formCalls[0].operation, std::string(words[i]));
            QCOMPARE(formCalls[1].operation, std::string(words[i]));
        }
        // One reload by the button, one by the menu. The first finds 2 rows and adds ART, the
        // second finds 3 and adds BALLET, which leaves ART, BALLET, CHESS, DANCE for the steps
        // below.
        for (auto reload : {std::function<void()>([&] { child<QToolButton>(*b, "BTN_Atualiza")->click(); }),
                            std::function<void()>([&] { menu->actions()[3]->trigger(); })}) {
            const int before = grid(*b)->model()->rowCount();
            addActivities({before == 2 ? "ART" : "BALLET"});
            reload();
            QCOMPARE(grid(*b)->model()->rowCount(), before + 1);
        }

        // Enter on the grid and a double click on a row change the record.
        formCalls.clear();
        grid(*b)->setFocus();
        QTest::keyClick(grid(*b), Qt::Key_Return);
        // Index (1, 1) is the description in the second row, which is BALLET.
        const QRect second = grid(*b)->visualRect(grid(*b)->model()->index(1, 1));
        // A double click begins with a single one. That click may select the row but must not open
        // a form, or there would be three calls below and not two.
        QTest::mouseClick(grid(*b)->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(grid(*b)->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(formCalls.size(), size_t(2));
        QCOMPARE(formCalls[0].operation, std::string("Update"));
        QCOMPARE(formCalls[1].description, Value{"BALLET"});

        // Print opens the preview of the list; Esc closes it.
        QString opened;
        // Set up before the click, since the preview runs its own event loop and the click does
        // not return until it closes. The timer fires inside that loop.
        QTimer::singleShot(0, [&] {
            QWidget* preview = QApplication::activeModalWidget();
            opened = preview ? preview->objectName() : QString();
            preview->activateWindow(); // as the window manager does
            QVERIFY(QTest::qWaitForWindowActive(preview));
            // Escape goes to whatever has the focus, so it is pressed only once the focus is
            // inside the preview; earlier it could reach the browse.
            QTRY_VERIFY(preview->isAncestorOf(QApplication::focusWidget()));
            test::press(Qt::Key_Escape);
        });
        child<QToolButton>(*b, "BTN_Imprime")->click();
        QCOMPARE(opened, QStringLiteral("Win_Print"));
        QCOMPARE(kit->shown.size(), size_t(0));
        // Escape closed the preview alone. The browse stays until its own Exit button is clicked.
        QVERIFY(b->window()->isVisible());
        child<QToolButton>(*b, "BTN_Voltar")->click();
        QVERIFY(!b->window()->isVisible());
    }

    void escapeClosesFromAnyControl() {
        addActivities({"CHESS"});
        // One control of each kind that can hold the focus: the list, a text box and a button.
        // Escape closes the window, so each round opens a new browse.
        for (const char* control : {"Meu_Grid", "tbox_Search", "Btn_Busca"}) {
            auto b = activities([](const std::string&) { return std::string(); });
            show(*b);
            QWidget* w = child<QWidget>(*b, control);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY2(!b->window()->isVisible(), control);
        }
    }

    void searchFromTheSearchRow_data() {
        // The third column is the row expected to be selected at the end. The user starts on row
        // 3, so the cases that end in a message expect 3: a failed search leaves the selection
        // where it was.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("message");
        // Without a leading percent the text must stand at the start. JOANA SILVA in row 4 begins
        // with jo but has no smith after it, so JOHN SMITH in row 5 is found.
        QTest::newRow("prefix and pattern") << "jo%smith" << false << 5 << "";
        // ANA SMITH DA SILVA, JOHN SMITH and MARIA SMITHERS all contain it; the first of them in
        // the list, in row 3, is taken.
        QTest::newRow("pattern anywhere, by the button") << "%smith" << true << 3 << "";
        QTest::newRow("plain prefix") << "maria" << false << 7 << "";
        // Matches any row. Ending on row 1 although row 3 was selected shows that the search
        // begins at the top of the list and not at the current row.
        QTest::newRow("percent alone") << "%" << false << 1 << "";
        QTest::newRow("key before the first row") << "a a" << false << 3 << "Search not found";
        QTest::newRow("no match, by the button") << "%zebra" << true << 3 << "Search not found";
        // Stored in lower case, the name is listed among the A's, as a person reads it.
        QTest::newRow("stored in lower case") << "abel" << false << 2 << "";
        QTest::newRow("stored in lower case, typed in upper") << "ABEL" << true << 2 << "";
        // The pattern backtracks past its limit on row 1, which does not match; row 2 does.
        QTest::newRow("too complex") << "%(a+)+$" << false << 3
                                     << "The search text is too complex to look for. Make it simpler and search again.";
    }
    void searchFromTheSearchRow() {
        QFETCH(QString, text);
        QFETCH(bool, byButton);
        QFETCH(int, selected);
        QFETCH(QString, message);
        // Sorted without regard to case, the list reads: the long run of A's, abel, ANA SMITH DA
        // SILVA, JOANA SILVA, JOHN SMITH, JOSÉ DA SILVA, MARIA SMITHERS. The expected row numbers
        // count in that order.
        addActivities({"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB", "ANA SMITH DA SILVA", "JOANA SILVA", "JOHN SMITH",
                       "JOSÉ DA SILVA", "MARIA SMITHERS", "abel"});
        auto b = activities([](const std::string&) { return std::string(); });
        show(*b);
        // The user moves down to row 3, then into the search box, and types.
        QCOMPARE(QApplication::focusWidget(), grid(*b));
        test::press(Qt::Key_Down);
        test::press(Qt::Key_Down);
        QCOMPARE(b->selectedRow(), 3);
        auto* box = child<QLineEdit>(*b, "tbox_Search");
        test::click(box);
        QCOMPARE(QApplication::focusWidget(), box);
        test::typeText(text);
        QCOMPARE(box->text(), text);
        if (byButton)
            test::click(child<QPushButton>(*b, "Btn_Busca"));
        else
            test::press(Qt::Key_Return);
        QCOMPARE(b->selectedRow(), selected);
        if (message.isEmpty()) {
            QCOMPARE(kit->shown.size(), size_t(0));
            // A match hands the focus to the list, so that the next Enter can open the record
            // found.
            QCOMPARE(QApplication::focusWidget(), grid(*b));
        } else {
            QCOMPARE(kit->shown, (std::vector<test::Shown>{{MessageKind::Warning, message.toStdString(), "Search"}}));
        }
        // Searching only moves the selection, it hides no rows. The Enter that started it must not
        // go on to open a form either.
        QCOMPARE(grid(*b)->model()->rowCount(), 7);
        QCOMPARE(formCalls.size(), size_t(0));
    }

    // Typed into, the filter narrows the list at each key, blind to accents and case, and says how
    // many rows it shows; cleared, it shows them all with the same record selected. "Active only"
    // lists the records in use; Enter takes the user to the list, where Enter opens the record.
    void theQuickFilterNarrowsAsTypedAndGivesBackTheSameRecord() {
        // Listed by name, without regard to accents or case: ANA MARIA, João, JOSÉ, MARIA JOANA,
        // PEDRO. Two of the five, JOSÉ and PEDRO, are not active.
        addAssociate("ANA MARIA DA SILVA", 2, "1950-03-05", 2, true);
        addAssociate("JOSÉ DOS SANTOS", 1, "1949-01-02", 1, false);
        addAssociate("João Pereira", 1, "1948-11-20", 7, true);
        addAssociate("MARIA JOANA SOUZA", 2, "1955-07-14", 4, true);
        addAssociate("PEDRO JOAO LIMA", 1, "1947-02-02", 3, false);
        BrowseWindow b("Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 1);
        std::vector<std::string> opened;
        // Notes the operation with the name in the record buffer, which shows not only that a form
        // opened but on whose record.
        b.setFormOpener([&](const std::string&, const std::string& op, std::optional<double>, std::optional<double>) {
            opened.push_back(op + " " + MYDB_FIELDVALUE("Associate", "Name").text());
            return std::string();
        });
        show(b);
        auto names = [&] {
            QStringList shown;
            for (int r = 1; r <= grid(b)->model()->rowCount(); ++r)
                shown << cell(b, r, 2);
            return shown;
        };
        auto* count = child<QLabel>(b, "Lbl_Count");
        QCOMPARE(count->text(), QStringLiteral("5 of 5"));
        // From row 1, which the load selects, three steps down lead to row 4.
        for (int i = 0; i < 3; ++i)
            test::press(Qt::Key_Down);
        QCOMPARE(cell(b, b.selectedRow(), 2), QStringLiteral("MARIA JOANA SOUZA"));

        auto* box = child<QLineEdit>(b, "tbox_QuickFilter");
        test::click(box);
        // The text may stand anywhere in the name: the jo of JOANA and JOAO comes second there,
        // and both stay in the list. Only ANA MARIA goes.
        test::typeText(QStringLiteral("jo"));
        QCOMPARE(names(), (QStringList{"João Pereira", "JOSÉ DOS SANTOS", "MARIA JOANA SOUZA", "PEDRO JOAO LIMA"}));
        QCOMPARE(count->text(), QStringLiteral("4 of 5"));
        // The same record, now in row 3 instead of row 4.
        QCOMPARE(cell(b, b.selectedRow(), 2), QStringLiteral("MARIA JOANA SOUZA"));
        test::typeText(QStringLiteral("ão"));
        QCOMPARE(names(), (QStringList{"João Pereira", "PEDRO JOAO LIMA"}));
        QCOMPARE(count->text(), QStringLiteral("2 of 5"));
        // MARIA JOANA does not contain the text, so the record that was selected is gone from the
        // list and the first row takes its place.
        QCOMPARE(b.selectedRow(), 1);
        test::typeText(QStringLiteral("x"));
        QCOMPARE(names(), QStringList{});
        QCOMPARE(count->text(), QStringLiteral("0 of 5"));
        // Takes the x away again, which brings back the two rows that fit the rest of the text.
        test::press(Qt::Key_Backspace);
        // Back in the list, the user picks the second row; clearing the box keeps it.
        test::press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), grid(b));
        test::press(Qt::Key_Down);
        QCOMPARE(cell(b, b.selectedRow(), 2), QStringLiteral("PEDRO JOAO LIMA"));
        test::click(box);
        // Four key presses for the four letters still in the box.
        for (int i = 0; i < 4; ++i)
            test::press(Qt::Key_Backspace);
        QCOMPARE(box->text(), QString());
        QCOMPARE(count->text(), QStringLiteral("5 of 5"));
        // PEDRO was row 2 of the narrowed list and is row 5 of the full one: the record picked
        // while filtering stays selected, not its row number.
        QCOMPARE(b.selectedRow(), 5);
        QCOMPARE(cell(b, 5, 2), QStringLiteral("PEDRO JOAO LIMA"));

        auto* active = child<QCheckBox>(b, "Chk_ActiveOnly");
        QCOMPARE(active->text(), QStringLiteral("Active only"));
        // Aims at the square on the left. A check box in Qt does not take clicks on the empty
        // space beyond its text.
        QTest::mouseClick(active, Qt::LeftButton, {}, QPoint(8, active->height() / 2));
        QVERIFY(active->isChecked());
        QCOMPARE(names(), (QStringList{"ANA MARIA DA SILVA", "João Pereira", "MARIA JOANA SOUZA"}));
        // The second number follows the check box: it counts the three active members, not all
        // five. The text filter lowers only the first number, as in 2 of 3 below.
        QCOMPARE(count->text(), QStringLiteral("3 of 3"));
        test::click(box);
        test::typeText(QStringLiteral("MARIA"));
        QCOMPARE(count->text(), QStringLiteral("2 of 3"));
        // The first Enter only moves from the box to the list. Down then reaches the second of the
        // two rows, and the second Enter opens it.
        test::press(Qt::Key_Return);
        test::press(Qt::Key_Down);
        test::press(Qt::Key_Return);
        QCOMPARE(opened, std::vector<std::string>{"Update MARIA JOANA SOUZA"});
        QCOMPARE(kit->shown.size(), size_t(0));
    }

    void aBlankSearchReloads() {
        addActivities({"CHESS", "DANCE"});
        auto b = activities([](const std::string&) { return std::string(); });
        show(*b);
        select(*b, 2);
        addActivities({"ART"});
        test::click(child<QLineEdit>(*b, "tbox_Search"));
        // Spaces alone count as no text. Instead of searching, the browse loads again, which
        // brings in ART and selects row 1, with no message.
        test::typeText(QStringLiteral("   "));
        test::press(Qt::Key_Return);
        QCOMPARE(grid(*b)->model()->rowCount(), 3);
        QCOMPARE(b->selectedRow(), 1);
        QCOMPARE(kit->shown.size(), size_t(0));
    }

    // The three browses holding data, drawn: row colours by scheme and parity under the first
    // (selected) row, the search row and the toolbar in their places.
    void theThreeBrowsesAsDrawn() {
        addAssociate("ANA MARIA DA SILVA", 2, "1950-03-05", 2, true);
        addAssociate("JOÃO PEREIRA", 1, "1948-11-20", 8, true);
        addAssociate("JOSÉ DOS SANTOS", 1, "", 1, false);
        addAssociate("MARIA JOSÉ SOUZA", 2, "1955-07-14", 4, true);
        addActivities({"CHESS", "DANCE", "HANDICRAFT", "WATER AEROBICS", "YOGA"});
        QVERIFY(fixture.exec("INSERT INTO User(Login, Password) VALUES ('ADMIN', 'x'), ('ANA', 'y'), ('PEDRO', 'z')"));
        // The scheme is used twice below, once to open the browse and once to ask rowColour for
        // the colour expected, so the two cannot drift apart.
        struct {
            const char* table;
            const char* orderBy;
            double scheme;
            const char* file;
        } browses[] = {
            {"Associate", "Name", 1, "browse-associate.png"},
            {"Activity_Table", "Actv_Description", 2, "browse-activity.png"},
            {"User", "Login", 3, "browse-user.png"},
        };
        const QString folder = qEnvironmentVariable("REG_SCREENSHOT_DIR");
        for (const auto& c : browses) {
            BrowseWindow b(c.table, std::nullopt, "", c.orderBy, std::nullopt, std::nullopt, c.scheme);
            show(b);
            // Lets the pending layout and drawing finish before the picture is taken.
            QCoreApplication::processEvents();
            const QImage image = b.window()->grab().toImage();
            // On a scaled screen the picture has more pixels than the window has units: at a ratio
            // of 2, a window of 910 x 540 gives 1820 x 1080. Positions in the picture are
            // multiplied by the same ratio below.
            QCOMPARE(image.size() / image.devicePixelRatio(), b.window()->size());
            // Cells of rows 2 and 3, right of the text in the first column.
            QTableView* g = grid(b);
            // One even row and one odd, to see both colours of the scheme. Row 1 will not do,
            // since it is selected and drawn in the highlight colour.
            for (int row = 2; row <= 3; ++row) {
                const QRect r = g->visualRect(g->model()->index(row - 1, 0));
                // Three pixels in from the right edge keeps clear of the grid line and of the
                // short code on the left. The cell's position is relative to the viewport and must
                // be turned into one in the window.
                const QPoint at = g->viewport()->mapTo(b.window(), QPoint(r.right() - 3, r.center().y()));
                QCOMPARE(image.pixelColor(at * image.devicePixelRatio()),
                         colourOf(rowColour(static_cast<int>(c.scheme), static_cast<std::size_t>(row))));
            }
            // Six pixels in from the corner lies inside the frame, and the box is empty, so the
            // pixel is pure background.
            const QPoint inSearchBox = child<QLineEdit>(b, "tbox_Search")->geometry().bottomRight() - QPoint(6, 6);
            QCOMPARE(image.pixelColor(inSearchBox * image.devicePixelRatio()), QColor(255, 255, 200));
            // The checks above run either way; the folder only decides whether the pictures are
            // kept.
            if (!folder.isEmpty())
                QVERIFY(image.save(folder + "/" + QString::fromLatin1(c.file)));
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// after it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(TestRotGrid)
#include "test_rot_grid.moc"
