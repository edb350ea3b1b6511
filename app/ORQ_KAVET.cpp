// Start-up and the main window.
#include "app/ORQ_KAVET.h"

#include "app/Rot_About.h"
#include "app/Splash.h"
#include "appdata/Audit.h"
#include "appdata/Backups.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "appdata/Settings.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "kit/Navigation.h"
#include "kit/Pictures.h"
#include "kit/QtKit.h"
#include "kit/Toolbars.h"
#include "ui/AttendanceWindow.h"
#include "ui/AuditWindow.h"
#include "ui/IdleLock.h"
#include "ui/Login.h"
#include "ui/ReportWindow.h"
#include "ui/Rot_Grid.h"
#include "ui/Safety.h"
#include "ui/SettingsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace reg {

namespace {

// The main window's captions, tooltips and menu items are translated under this context (lupdate
// reads it as a literal where each text is marked).
const char* const kContext = "MainWindow";

QString translated(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

// One item of the status bar: a square icon and a text, with an action on a click.
class StatusItem : public QWidget {
public:
    // An empty click makes the item plain text: no hand cursor, and mouseReleaseEvent ignores it.
    // The object name goes to the text label, not to the item, so a search by that name finds the
    // label whose text can be set.
    StatusItem(const QString& name, const QString& icon, const QString& text, std::function<void()> click,
               QWidget* parent)
        : QWidget(parent), click_(std::move(click)) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(4);
        icon_ = new QLabel(this);
        icon_->setPixmap(picture(icon));
        icon_->setScaledContents(true);
        text_ = new QLabel(text, this);
        text_->setObjectName(name);
        row->addWidget(icon_);
        row->addWidget(text_, 1);
        if (click_)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // A bar item 24 pixels high gets a 20 by 20 icon; the lower limit of 0 keeps a very low
        // item from asking for a negative size.
        const int side = std::max(0, height() - 4); // square, as high as the bar less 4 pixels
        icon_->setFixedSize(side, side);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Acts on the release and only inside the item, so a press can be taken back by dragging
        // the pointer away before letting go.
        if (e->button() == Qt::LeftButton && click_ && rect().contains(e->position().toPoint()))
            click_();
    }

private:
    std::function<void()> click_;
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};

// A caption longer in the language shown than its button widens the button; the English captions
// all fit their 96 pixels, so the English toolbars keep their size.
void fitCaption(QToolButton* b) {
    // The 8 pixels are room around the text: a caption 110 pixels wide makes a 96-pixel button 118
    // wide, while one of 88 or less changes nothing. The font and the text must be set before this
    // is called.
    const int needed = QFontMetrics(b->font()).horizontalAdvance(b->text()) + 8;
    if (needed > b->width())
        b->setFixedWidth(needed);
}

// The picture stretched over the box, with the pixels of its top-left colour left out so that
// the button-face colour shows through them.
QPixmap wallpaperPixmap(const QSize& box, const QColor& behind) {
    QPixmap source = picture(QStringLiteral("wallpaper"));
    QPixmap out(box);
    // Filled first, so that a missing picture still gives a plain box in the right colour, and the
    // pixels left out below have something to show.
    out.fill(behind);
    if (source.isNull() || box.isEmpty())
        return out;
    QImage image = source.toImage().convertToFormat(QImage::Format_RGB32);
    // The key is read from the unscaled picture; any pixel of exactly this colour is left out,
    // wherever it lies, not just those at the border.
    const QRgb key = image.pixel(0, 0);
    // Nearest-pixel scaling keeps the key colour exact.
    QImage scaled = image.scaled(box, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The RGB32 image has no usable alpha, so the pixels are copied to a format where 0 means
    // fully transparent. The comparison masks the top byte because only the colour counts.
    QImage alpha = scaled.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(alpha.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] = 0;
    }
    QPainter p(&out);
    p.drawImage(0, 0, alpha);
    return out;
}

} // namespace

// Half the screen each way, but never under 800 by 600: 2560x1440 gives 1280x720, while 1920x1080
// gives 960x600, as its half height of 540 is too low. The settings window is opened with the same
// size.
QSize MainWindow::sizeFor(int screenWidth, int screenHeight) {
    return QSize(std::max(800, screenWidth / 2), std::max(600, screenHeight / 2));
}

// The commands are moved into commands_ before any button is built, because the menu items keep
// pointers to its members. The toolbar buttons take copies instead, so changing commands_ later
// would reach the menus but not those buttons.
MainWindow::MainWindow(int screenWidth, int screenHeight, MainCommands commands) : commands_(std::move(commands)) {
    setObjectName(QStringLiteral("Main_Win"));
    setWindowTitle(qs("ORQ/KAVET - " + _NAMESYSTEM_));
    // CustomizeWindowHint drops the default decorations, leaving just the ones named here; there
    // is no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    const QSize size = sizeFor(screenWidth, screenHeight);
    setFixedSize(size);
    setWindowIcon(pictureIcon(QStringLiteral("ORQ")));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(71, 89, 135));
    setPalette(pal);
    setAutoFillBackground(true);

    QToolBar* main = addBar(QT_TRANSLATE_NOOP("MainWindow", "Main_ToolBar"));
    addButton(main, "btn_Associates", "Associados", QT_TRANSLATE_NOOP("MainWindow", "Associates"),
              QT_TRANSLATE_NOOP("MainWindow", "Register of Associates"), commands_.associates, true);
    addButton(main, "btn_Activities", "Atividades", QT_TRANSLATE_NOOP("MainWindow", "Activities"),
              QT_TRANSLATE_NOOP("MainWindow", "Table Activities"), commands_.activities, true);
    QWidget* users = addButton(main, "btn_Users", "usuario", QT_TRANSLATE_NOOP("MainWindow", "Users"),
                               QT_TRANSLATE_NOOP("MainWindow", "Table Users"), commands_.users, true);
    // Kept with its own tooltip, because offerCommands replaces the tooltip with the refusal while
    // the role lacks the command and needs the original to put back.
    offered_.push_back({users, nullptr, Command::ManageUsers, users->toolTip()});
    QToolBar* safety = addBar(QT_TRANSLATE_NOOP("MainWindow", "Tool_Register"));
    // An item given a Command follows the role; one without, such as the check of the register, is
    // never disabled by offerCommands.
    addMenuButton(
        safety, "btn_Backups", "Copia", QT_TRANSLATE_NOOP("MainWindow", "Backups"),
        QT_TRANSLATE_NOOP("MainWindow", "Back up, restore or check the register"), "Menu_Backups",
        {{"Copia", QT_TRANSLATE_NOOP("MainWindow", "Back up now…"), &commands_.backUp, Command::BackUp},
         {"Restaura", QT_TRANSLATE_NOOP("MainWindow", "Restore a backup…"), &commands_.restore, Command::Restore},
         {"Verifica", QT_TRANSLATE_NOOP("MainWindow", "Check the register"), &commands_.check},
         {"Exportar", QT_TRANSLATE_NOOP("MainWindow", "Move the register to a database server…"), &commands_.move,
          Command::MoveRegister},
         {"Relatorios", QT_TRANSLATE_NOOP("MainWindow", "Audit trail…"), &commands_.audit, Command::Audit}});
    addMenuButton(
        safety, "btn_Reports", "Relatorios", QT_TRANSLATE_NOOP("MainWindow", "Reports"),
        QT_TRANSLATE_NOOP("MainWindow", "Birthdays, members by age, registrations"), "Menu_Reports",
        {{"Atividades", QT_TRANSLATE_NOOP("MainWindow", "Birthdays of the month…"), &commands_.birthdays},
         {"Relatorios", QT_TRANSLATE_NOOP("MainWindow", "Members by age band and gender…"), &commands_.ageBands},
         {"Incluir", QT_TRANSLATE_NOOP("MainWindow", "New registrations per month…"), &commands_.registrations},
         {"Atividades", QT_TRANSLATE_NOOP("MainWindow", "Attendance per activity…"), &commands_.attendance},
         {"Associados", QT_TRANSLATE_NOOP("MainWindow", "Members per class…"), &commands_.classMembers},
         {"Incluir", QT_TRANSLATE_NOOP("MainWindow", "Waiting lists…"), &commands_.waitingLists},
         {"usuario", QT_TRANSLATE_NOOP("MainWindow", "Participation of a member…"), &commands_.participation},
         {"Relatorios", QT_TRANSLATE_NOOP("MainWindow", "Attendance by age band and sex…"),
          &commands_.ageBandAttendance},
         {"Verifica", QT_TRANSLATE_NOOP("MainWindow", "Missing data…"), &commands_.missingData},
         {"Atividades", QT_TRANSLATE_NOOP("MainWindow", "Attendance sheet of a class…"), &commands_.attendanceSheet}});
    QToolBar* system = addBar(QT_TRANSLATE_NOOP("MainWindow", "Tool_System"));
    QWidget* settings =
        addButton(system, "Btn_Settings", "Ajustes", QT_TRANSLATE_NOOP("MainWindow", "Settings"),
                  QT_TRANSLATE_NOOP("MainWindow", "Idle lock and size of the text"), commands_.settings, false);
    offered_.push_back({settings, nullptr, Command::Settings, settings->toolTip()});
    addButton(system, "Btn_Block", "BloqueMain", QT_TRANSLATE_NOOP("MainWindow", "Block Program"),
              QT_TRANSLATE_NOOP("MainWindow", "Block Program"), commands_.block, false);
    addButton(
        system, "btn_Exit", "sair_programa", QT_TRANSLATE_NOOP("MainWindow", "Exit the program"),
        QT_TRANSLATE_NOOP("MainWindow", "Exit the program"), [] { ENDPROGAM(); }, false);

    // The toolbar reports its configured button height, so the picture starts 3 pixels below it.
    const int toolbarHeight = 96;
    auto* wallpaper = new QLabel(this);
    wallpaper->setObjectName(QStringLiteral("img_wallpaper"));
    wallpaper->setGeometry(0, toolbarHeight + 3, size.width(), size.height() - toolbarHeight);
    wallpaper->setPixmap(wallpaperPixmap(wallpaper->size(), palette().color(QPalette::Button)));
    // Placed at the bottom of the stacking order, so that the toolbars and the status bar are
    // drawn over it where they meet.
    wallpaper->lower();

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setFont(QFont(QStringLiteral("Verdana"), 10));
    bar->setSizeGripEnabled(false);
    bar->setAutoFillBackground(true);
    // The application's palette is set explicitly, since the bar would otherwise inherit the blue
    // given to the main window.
    bar->setPalette(QApplication::palette());
    // Starts with no text and no action; it takes all the width that the fixed item on the right
    // leaves free.
    auto* user = new StatusItem(QStringLiteral("StatusBar_Item1"), QStringLiteral("user"), QString(), {}, bar);
    auto* about = new StatusItem(QStringLiteral("StatusBar_Item2"), QStringLiteral("ORQ_NEW"),
                                 translated(QT_TRANSLATE_NOOP("MainWindow", "Program About ")), commands_.about, bar);
    about->setToolTip(translated(QT_TRANSLATE_NOOP("MainWindow", "Program Information")));
    about->setFixedWidth(150);
    bar->addWidget(user, 1);
    bar->addPermanentWidget(about);

    auto* altF4 = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(altF4, &QShortcut::activated, this, [] { ENDPROGAM(); });

    // Built before the login: what it offers follows the role once somebody has logged in.
    offerCommands();
    // The listener holds this window's address, so the destructor must take it away again.
    setRoleListener([this] { offerCommands(); });
}

MainWindow::~MainWindow() {
    // An empty listener replaces the one that captured this; otherwise a later change of role
    // would call into a destroyed window.
    setRoleListener({});
}

// Goes through offered_ and enables or disables each entry by what mayDo answers now. It can run
// any number of times, as both the state and the tooltip are set afresh for either case. It
// changes the display alone: the commands check the role again when they run.
void MainWindow::offerCommands() {
    const QString why = qs(notAllowedText());
    for (const Offered& o : offered_) {
        const bool allowed = mayDo(o.command);
        if (o.button) {
            o.button->setEnabled(allowed);
            o.button->setToolTip(allowed ? o.tip : why);
        }
        // An entry holds either a toolbar button or a menu item and leaves the other pointer null,
        // hence the two separate tests.
        if (o.item) {
            o.item->setEnabled(allowed);
            o.item->setToolTip(allowed ? o.tip : why);
        }
    }
}

// The untranslated name becomes the object name, so it stays the same in every language, while the
// title is the translated one.
QToolBar* MainWindow::addBar(const char* name) {
    // Its name is also its title in the main window's menu of toolbars, shown as translated.
    auto* bar = new QToolBar(translated(name), this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMovable(true); // a band with a gripper
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea); // dragged by its gripper it stays in the top band
    bar->setIconSize(QSize(69, 69));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setAutoFillBackground(true);
    // As for the status bar, this keeps the main window's blue from being inherited by the band.
    bar->setPalette(QApplication::palette());
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

// The caption goes to addPictureButton in English and is replaced by its translation here.
// fitCaption comes last because the width needed depends on both the final text and the font: bold
// Verdana runs wider than Arial.
QWidget* MainWindow::addButton(QToolBar* bar, const char* name, const char* pictureName, const char* caption,
                               const char* tip, std::function<void()> action, bool boldCaption) {
    QToolButton* b = addPictureButton(bar, name, pictureName, caption, QSize(96, 96), QSize(69, 69), std::move(action));
    b->setText(translated(caption));
    b->setToolTip(translated(tip));
    b->setFont(boldCaption ? QFont(QStringLiteral("Verdana"), 9, QFont::Bold) : QFont(QStringLiteral("Arial"), 9));
    fitCaption(b);
    return b;
}

// Builds a button whose only action is to open its menu, so addPictureButton gets an empty one.
// Items that carry a Command are added to offered_, to be enabled or disabled with the role; this
// must happen before the constructor's call of offerCommands.
void MainWindow::addMenuButton(QToolBar* bar, const char* name, const char* picture, const char* caption,
                               const char* tip, const char* menuName, std::initializer_list<MenuItem> items) {
    QToolButton* b = addPictureButton(bar, name, picture, caption, QSize(96, 96), QSize(69, 69), {});
    b->setText(translated(caption));
    b->setToolTip(translated(tip));
    b->setFont(QFont(QStringLiteral("Arial"), 9));
    fitCaption(b);
    auto* menu = new QMenu(b);
    menu->setObjectName(QString::fromLatin1(menuName));
    menu->setFont(QFont(QStringLiteral("Verdana"), 10));
    // An item the role lacks stays in its place, disabled, and its tooltip says why.
    menu->setToolTipsVisible(true);
    for (const auto& item : items) {
        QAction* a = menu->addAction(pictureIcon(QString::fromLatin1(item.picture)), translated(item.caption));
        // No tooltip was set on the action, so Qt derives this one from its text; that is what
        // comes back when the command is allowed.
        if (item.command)
            offered_.push_back({nullptr, a, *item.command, a->toolTip()});
        // The pointer leads to a member of commands_, not into the temporary item list, which is
        // gone by the time of a click. The function is looked up then, and an empty one is passed
        // over.
        std::function<void()>* action = item.action;
        connect(a, &QAction::triggered, this, [action] {
            if (*action)
                (*action)();
        });
    }
    b->setMenu(menu);
    // The menu opens on the press itself, with no separate click action and no delay.
    b->setPopupMode(QToolButton::InstantPopup);
}

// Relies on the fixed size set by the constructor, so it may be called before the window is shown:
// a window 960 wide on a screen of 1920 starts at 480.
void MainWindow::centreOnScreen(int screenWidth, int screenHeight) {
    move((screenWidth - width()) / 2, (screenHeight - height()) / 2);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The question decides; a Yes releases the window itself.
    event->ignore();
    // The close button thus asks the same question as Alt+F4 and the Exit button, and a No leaves
    // the window as it was.
    ENDPROGAM();
}

// Dims the window to about 71 % (180 of 255) while the action runs, then makes it opaque again. An
// action that opens a window must return only once that window is done with, or the dimming ends
// at once.
void MY_WIN_EXEC(const std::function<void()>& action) {
    // Taken before the action, because a window opened by it becomes the active one. Without an
    // active window the main window is dimmed, and with neither the action still runs.
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = findWindow("Main_Win");
    if (window)
        window->setWindowOpacity(180.0 / 255.0);
    action();
    if (window)
        window->setWindowOpacity(1.0);
}

// The default question as msgYesNo translates it: whole, its mark included.
[[maybe_unused]] constexpr const char* kEndQuestion = REG_TR_NOOP("Messages", "Want to End the Program?");

// The caller leaves out the question mark, which is added here. A Yes releases the main window;
// the result is false for either answer, so it cannot tell a caller what was chosen.
bool ENDPROGAM(const std::string& question) {
    MY_WIN_EXEC([&] {
        if (msgYesNo(question + "?", REG_TR_NOOP("Messages", "Attention")))
            kit().releaseWindow("Main_Win");
    });
    return false;
}

// Turns the path into a flat file name and locks that file: /opt/reg/app gives
// register-of-associates_opt_reg_app.lock. False means the lock is already held. Since flock
// belongs to each opening of the file, a second call for the same path within one process gives
// false too.
bool acquireSingleCopyLock(const std::string& path) {
    std::string name = path;
    for (char& c : name)
        if (c == '/')
            c = '_';
    // The fixed parts take 27 bytes (22 before the name, 5 after), so a name of 200 makes 227 and
    // still fits. A longer path is replaced by its hash.
    if (name.size() > 200) { // a file name has room for 255 bytes
        name = "_";
        name += std::to_string(std::hash<std::string>{}(path));
    }
    // An empty variable counts as unset, and the lock then goes to /tmp.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string lockPath =
        std::string(runtime && *runtime ? runtime : "/tmp") + "/register-of-associates" + name + ".lock";
    // The descriptor stays open for the rest of the run; the system drops the lock when the
    // process ends, however it ends.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no place for a lock: never refuse to start over it
    // LOCK_NB makes the call return at once instead of waiting for the other copy to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    return true;
}

// Both measures must fall short: 800x600 is refused, while 1280x720 passes on its width alone.
bool screenTooSmall(int width, int height) {
    return width < 1024 && height < 768;
}

void tellAlreadyRunning() {
    msgStop(REG_TR_NOOP("Messages", "Program Already Running"));
}

void tellScreenTooSmall() {
    msgWarning(REG_TR_NOOP("Messages", "The Minimum screen resolution should be 1024x768, press ENTER"),
               REG_TR_NOOP("Messages", "Attention"));
}

namespace {
// The idle lock of the running program, for the settings window to set its minutes.
IdleLock* gIdleLock = nullptr;
} // namespace

// Makes a fresh set at each call. The functions capture nothing and read the shared state when
// they run, so the copy given to the main window and the one whose block goes to the idle lock
// behave alike.
MainCommands programCommands() {
    MainCommands c;
    c.associates = [] { MY_WIN_EXEC([] { ROT_GRID("Associate", {}, {}, "Name", {}, {}, 1); }); };
    c.activities = [] { MY_WIN_EXEC([] { ROT_GRID("Activity_Table", {}, {}, "Actv_Description", {}, {}, 2); }); };
    // Each command the role may lack asks again, for a key or a click that reached it anyway.
    c.users = [] {
        // Asked before MY_WIN_EXEC, so a refused command never starts its window.
        if (allowedOrTold(Command::ManageUsers))
            MY_WIN_EXEC([] { ROT_GRID("User", {}, {}, "Login", {}, {}, 3); });
    };
    c.block = [] {
        // Entered before BLOCK_PROGRAM runs, under the user logged in at that moment. MAIN hands
        // this same command to the idle lock, so a change here affects both ways of locking.
        appendAudit(AuditAction::Lock, "User", _CURRENTUSER_);
        MY_WIN_EXEC([] { BLOCK_PROGRAM(); });
    };
    c.about = [] { MY_WIN_EXEC([] { SOBRE(); }); };
    c.backUp = [] {
        if (allowedOrTold(Command::BackUp))
            MY_WIN_EXEC([] { backUpNow(); });
    };
    c.restore = [] {
        if (allowedOrTold(Command::Restore))
            MY_WIN_EXEC([] { restoreBackup(); });
    };
    c.check = [] { MY_WIN_EXEC([] { checkRegisterNow(); }); };
    c.audit = [] {
        if (allowedOrTold(Command::Audit))
            MY_WIN_EXEC([] { showAuditTrail(); });
    };
    c.move = [] {
        if (allowedOrTold(Command::MoveRegister))
            MY_WIN_EXEC([] { moveToServer(); });
    };
    c.birthdays = [] { MY_WIN_EXEC([] { showReport(Report::Birthdays); }); };
    c.ageBands = [] { MY_WIN_EXEC([] { showReport(Report::AgeBands); }); };
    c.registrations = [] { MY_WIN_EXEC([] { showReport(Report::Registrations); }); };
    c.attendance = [] { MY_WIN_EXEC([] { showReport(Report::Attendance); }); };
    c.classMembers = [] { MY_WIN_EXEC([] { showReport(Report::ClassMembers); }); };
    c.waitingLists = [] { MY_WIN_EXEC([] { showReport(Report::WaitingLists); }); };
    c.participation = [] { MY_WIN_EXEC([] { showReport(Report::Participation); }); };
    c.ageBandAttendance = [] { MY_WIN_EXEC([] { showReport(Report::AgeBandAttendance); }); };
    c.missingData = [] { MY_WIN_EXEC([] { showReport(Report::MissingData); }); };
    c.attendanceSheet = [] { MY_WIN_EXEC([] { showAttendanceSheet(); }); };
    c.settings = [] {
        if (!allowedOrTold(Command::Settings))
            return;
        MY_WIN_EXEC([] {
            const QSize desktop = desktopSize();
            // No value comes back when nothing was saved, and the idle lock then keeps its
            // minutes. Saved minutes reach the running lock at once, without a restart; gIdleLock
            // is null outside the event loop.
            if (const std::optional<ProgramSettings> saved =
                    openSettings(MainWindow::sizeFor(desktop.width(), desktop.height()));
                saved && gIdleLock)
                gIdleLock->setMinutes(saved->idleLockMinutes);
        });
    };
    return c;
}

// Runs the whole life of the program: values and settings, the locks, the screen and register
// checks, the main window, the splash, the session and the event loop. The checks come before the
// window is built, so a refused start shows just its message. The exit code is 0 on every path, a
// refused start included.
int MAIN() {
    const QSize screen = desktopSize();
    createProgramValues();
    // Nothing but the first user's registration is allowed before somebody logs in.
    requireLoginForCommands();
    installProgramSettings();

    // Two locks: one for this executable and one for the register. The second also stops a copy of
    // the program installed elsewhere from opening a register already in use.
    if (!acquireSingleCopyLock(ss(QCoreApplication::applicationFilePath())) ||
        !acquireSingleCopyLock(registerFile().string())) {
        tellAlreadyRunning();
        return 0;
    }
    if (screenTooSmall(screen.width(), screen.height())) {
        tellScreenTooSmall();
        return 0;
    }

    // A damaged register ends the program as a register that cannot be opened does.
    if (!checkRegisterAtStartUp()) {
        // The return matters when the kit's endProgram comes back: without it the start would go
        // on with a register that failed its check.
        kit().endProgram();
        return 0;
    }

    MainWindow window(screen.width(), screen.height(), programCommands());
    const QSize placed = screenSize();
    window.centreOnScreen(placed.width(), placed.height());

    // The function passed in opens the register, and its result tells the splash whether that
    // worked.
    SPLASH_SCREEN(QStringLiteral("SplashORQ"), [] { return MYDATABASE() != nullptr; });
    // A session is started only over an open register. The hook lets an ending through the kit,
    // such as one asked for by a signal, close the session too, since that way does not come back
    // through the end of this function.
    if (MYDATABASE()) {
        startSession();
        setBeforeEnding(endSession);
    }

    window.show();
    // Queued to run once exec has started, so the login appears over a main window already shown.
    // Giving the window as context drops the call if the window is gone by then.
    QTimer::singleShot(0, &window, [] {
        // The full check runs while the login is on the screen and the clerk works.
        checkRegisterInBackground();
        // A login given up closes the main window directly, without the question that ENDPROGAM
        // asks.
        if (!GETUSER())
            kit().releaseWindow("Main_Win");
    });
    // Declared after the window and therefore destroyed before it. As an application-wide event
    // filter it sees the events of every window, not just the main one.
    IdleLock idle(readSettings(settingsFile()).idleLockMinutes, programCommands().block);
    qApp->installEventFilter(&idle);
    gIdleLock = &idle;
    QApplication::exec();
    // Cleared while idle still exists, so that the settings command can never reach a lock that
    // has been destroyed.
    gIdleLock = nullptr;
    // Nobody is named when the login was given up, and there is then no logout to record. The
    // entry goes in before endSession, while the session is still open.
    if (!_CURRENTUSER_.empty())
        appendAudit(AuditAction::Logout, "User", _CURRENTUSER_);
    // The ordinary way out, after the main window was released, ends the session here rather than
    // through the hook.
    endSession();
    return 0;
}

} // namespace reg
