// Start-up and the main window: the program-wide settings, the single-copy guard, the screen
// check, the main window "Main_Win" with its toolbars, wallpaper and status bar, the splash
// while the database is prepared, the login gate, and the way out.
#pragma once

#include "appdata/Roles.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QToolBar;

namespace reg {

// What the main window's commands open; MAIN wires the program's screens in.
struct MainCommands {
    std::function<void()> associates;
    std::function<void()> activities;
    std::function<void()> users;
    std::function<void()> block;
    std::function<void()> about;
    std::function<void()> backUp;
    std::function<void()> restore;
    std::function<void()> check;
    std::function<void()> move;
    std::function<void()> audit;
    std::function<void()> settings;
    std::function<void()> birthdays;
    std::function<void()> ageBands;
    std::function<void()> registrations;
    std::function<void()> attendance;
    std::function<void()> classMembers;
    std::function<void()> waitingLists;
    std::function<void()> participation;
    std::function<void()> ageBandAttendance;
    std::function<void()> missingData;
    std::function<void()> attendanceSheet;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The main window for a primary screen of that size (it is not shown yet).
    MainWindow(int screenWidth, int screenHeight, MainCommands commands);
    ~MainWindow() override;

    // Enables the commands the session's role allows and disables the others, whose tooltip then
    // says why; run when the window is built and again whenever the role changes (the login).
    void offerCommands();

    // Half the screen, but at least 800 × 600.
    static QSize sizeFor(int screenWidth, int screenHeight);
    void centreOnScreen(int screenWidth, int screenHeight);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QToolBar* addBar(const char* name);
    // A button whose menu lists commands, each with its picture and caption.
    struct MenuItem {
        const char* picture;
        const char* caption;
        std::function<void()>* action;
        std::optional<Command> command{}; // what the role must allow; none for every role
    };
    void addMenuButton(QToolBar* bar, const char* name, const char* picture, const char* caption, const char* tip,
                       const char* menuName, std::initializer_list<MenuItem> items);
    QWidget* addButton(QToolBar* bar, const char* name, const char* picture, const char* caption, const char* tip,
                       std::function<void()> action, bool boldCaption);

    // A button or a menu's item that a role may lack, with its own tooltip for when it is offered.
    struct Offered {
        QPointer<QWidget> button;
        QPointer<QAction> item;
        Command command;
        QString tip;
    };
    std::vector<Offered> offered_;
    MainCommands commands_;
};

// The program's commands: the three browses, the lock and the About window, each run while
// the main window is translucent.
MainCommands programCommands();

// Runs an action while the window whose event is handled (the main window) is translucent.
void MY_WIN_EXEC(const std::function<void()>& action);

// Asks the text followed by "?"; on Yes releases the main window, which ends the program.
// Always false (the close request itself is refused; the release does the closing).
bool ENDPROGAM(const std::string& question = "Want to End the Program");

// A lock per file path, held by one process at a time: false when another copy of the program
// holds it already. The program takes one for its own file and one for its register, so that
// two copies started from different folders or names on the same register are refused too. The
// lock lasts until the process ends, however it ends.
bool acquireSingleCopyLock(const std::string& path);

// True for a screen smaller than 1024 × 768 in both directions.
bool screenTooSmall(int width, int height);

// The two reasons the start-up ends before its first window, told to the user: another copy of
// the program is running, or the screen is smaller than screenTooSmall allows.
void tellAlreadyRunning();
void tellScreenTooSmall();

// The whole start-up; returns the process's exit code.
int MAIN();

} // namespace reg
