// Start-up and the main window: its size for each screen, the screen check and the single-copy
// guard (run as child processes of this test program), the fixed size, the one exit question
// behind the close box, Alt+F4 and "Exit the program", and the translucency while a screen
// opened from it is up.
#include "app/ErrorLog.h"
#include "app/ORQ_KAVET.h"
#include "app/Splash.h"
#include "appdata/MyDatabase.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"

#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace reg;

namespace {

// In a child run, every message and question is written to standard output, questions are
// answered No, and ending the program ends the child.
class PrintingKit : public QtKit {
public:
    void message(MessageKind kind, const std::string& text, const std::string& title) override {
        std::printf("MESSAGE|%d|%s|%s\n", static_cast<int>(kind), title.c_str(), text.c_str());
    }
    bool question(const std::string& text, const std::string& title) override {
        std::printf("QUESTION|%s|%s\n", title.c_str(), text.c_str());
        return false;
    }
    void endProgram() override {
        std::printf("END\n");
        std::fflush(stdout);
        _exit(0);
    }
};

const char* const kChildVariable = "REG_TEST_RUN_MAIN";

struct ChildRun {
    int exitCode = -1;
    QString output;
};

// Runs the whole start-up in a child process (this program, or a copy of it) on a screen of the
// given size, in a fresh folder.
ChildRun runMain(const QString& program, const QString& screenFile, const QString& folder) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, "1");
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screenFile);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, {});
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

QString screen(const char* name) {
    return QStringLiteral(REG_TEST_SOURCE_DIR "/") + QString::fromLatin1(name);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    test::ScreenFixture fixture;

private slots:
    void initTestCase() {
        createProgramValues();
        setSplashHold(std::chrono::milliseconds(0));
    }
    void init() { fixture.fresh(); }

    void sizeIsHalfTheScreenButAtLeast800By600() {
        struct Case {
            int w, h;
            QSize size;
        } cases[] = {
            {1920, 1080, {960, 600}},
            {1366, 768, {800, 600}},
            {2560, 1440, {1280, 720}},
            {1024, 768, {800, 600}},
        };
        for (const auto& c : cases)
            QCOMPARE(MainWindow::sizeFor(c.w, c.h), c.size);
        QVERIFY(screenTooSmall(800, 600));
        QVERIFY(!screenTooSmall(1280, 720));
        QVERIFY(!screenTooSmall(1000, 800));
    }

    void theWindowHasItsTitleSizeAndParts() {
        MainWindow w(1920, 1080, {});
        QCOMPARE(w.objectName(), QStringLiteral("Main_Win"));
        QCOMPARE(w.windowTitle(), QStringLiteral("ORQ/KAVET - Register of Associates - version 1.0"));
        QCOMPARE(w.minimumSize(), QSize(960, 600));
        QCOMPARE(w.maximumSize(), QSize(960, 600)); // not resizable
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        w.centreOnScreen(1920, 1080);
        QCOMPARE(w.pos(), QPoint(480, 240));
        QCOMPARE(w.findChild<QWidget*>("img_wallpaper")->geometry(), QRect(0, 99, 960, 504));
        for (const char* name :
             {"btn_Associates", "btn_Activities", "btn_Users", "Btn_Settings", "Btn_Block", "btn_Exit"})
            QCOMPARE(w.findChild<QToolButton*>(name)->size(), QSize(96, 96));
        QCOMPARE(w.findChild<QToolButton*>("btn_Associates")->toolTip(), QStringLiteral("Register of Associates"));
        QCOMPARE(w.findChild<QToolButton*>("btn_Exit")->text(), QStringLiteral("Exit the program"));
    }

    void closeBoxAltF4AndExitAskTheSameQuestion() {
        test::QtTestKit kit;
        MainWindow w(1920, 1080, {});
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.close();
        QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
        QTest::mouseClick(w.findChild<QToolButton*>("btn_Exit"), Qt::LeftButton);
        const test::Shown asked{MessageKind::Plain, "Want to End the Program?", "Attention"};
        QCOMPARE(kit.questions, (std::vector<test::Shown>{asked, asked, asked}));
        QVERIFY(w.isVisible()); // No leaves everything as it was
        QCOMPARE(w.windowOpacity(), 1.0);
        QCOMPARE(kit.endings, 0);
        kit.answers = {true};
        QTest::mouseClick(w.findChild<QToolButton*>("btn_Exit"), Qt::LeftButton);
        QCOMPARE(kit.endings, 1);
    }

    void translucentWhileAScreenIsOpen() {
        test::QtTestKit kit;
        MainWindow w(1920, 1080, programCommands());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        struct Case {
            const char* button; // a toolbar button, or the status item
            const char* window;
        } cases[] = {
            {"btn_Associates", "Win_Grid"}, {"btn_Activities", "Win_Grid"},   {"btn_Users", "Win_Grid"},
            {"Btn_Block", "Frm_Block"},     {"StatusBar_Item2", "Frm_About"}, {"Btn_Settings", "Win_Settings"},
        };
        for (const auto& c : cases) {
            double during = 0;
            bool opened = false;
            // Runs inside the screen's modal loop: looks at the main window, then closes the screen.
            QTimer::singleShot(50, [&] {
                QWidget* screen = QApplication::activeModalWidget();
                opened = screen && screen->objectName() == QLatin1String(c.window);
                during = w.windowOpacity();
                if (auto* m = qobject_cast<ModalWindow*>(screen))
                    m->release();
            });
            QWidget* target = w.findChild<QWidget*>(c.button);
            QVERIFY(target);
            if (auto* b = qobject_cast<QToolButton*>(target))
                b->click();
            else
                QTest::mouseClick(target, Qt::LeftButton);
            QVERIFY2(opened, c.window);
            QVERIFY2(std::abs(during - 180.0 / 255.0) < 0.01, c.button);
            QCOMPARE(w.windowOpacity(), 1.0);
        }
    }

    void aScreenTooSmallInBothDirectionsEndsTheProgram() {
        test::TempDir dir;
        ChildRun small = runMain(QCoreApplication::applicationFilePath(), screen("ui/screens/screen-800x600.json"),
                                 QString::fromStdString(dir.path().string()));
        QVERIFY2(small.exitCode == 0, qPrintable(small.output));
        QVERIFY2(small.output.contains("MESSAGE|2|Attention|The Minimum screen resolution should be 1024x768, press "
                                       "ENTER"),
                 qPrintable(small.output));
        QVERIFY(!small.output.contains("QUESTION"));
        for (const char* s : {"ui/screens/screen-1280x720.json", "ui/screens/screen-1000x800.json"}) {
            test::TempDir other;
            ChildRun ok = runMain(QCoreApplication::applicationFilePath(), screen(s),
                                  QString::fromStdString(other.path().string()));
            QCOMPARE(ok.exitCode, 0);
            QVERIFY2(!ok.output.contains("Minimum screen"), qPrintable(ok.output));
            // It went on to the login gate, whose offer was declined, which ends the program.
            QVERIFY2(ok.output.contains("QUESTION|Attention|No registered users!"), qPrintable(ok.output));
            QVERIFY(ok.output.contains("END"));
        }
    }

    void aSecondCopyOfTheSameProgramFileIsRefused() {
        // This test program holds the lock of its own file, as a running copy would.
        QVERIFY(acquireSingleCopyLock(QCoreApplication::applicationFilePath().toStdString()));
        test::TempDir dir;
        ChildRun second = runMain(QCoreApplication::applicationFilePath(), screen("offscreen-screen.json"),
                                  QString::fromStdString(dir.path().string()));
        QCOMPARE(second.exitCode, 0);
        QVERIFY2(second.output.contains("MESSAGE|0||Program Already Running"), qPrintable(second.output));
        QVERIFY(!second.output.contains("QUESTION"));

        // A copy of the program file in another folder is another program.
        const QString copy = QString::fromStdString(dir.file("copy-of-program"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        ChildRun other = runMain(copy, screen("offscreen-screen.json"), QString::fromStdString(dir.path().string()));
        QVERIFY2(!other.output.contains("Program Already Running"), qPrintable(other.output));
        QVERIFY(other.output.contains("QUESTION|Attention|No registered users!"));

        // But not on the same register, even one not made yet: that copy, reached through a link
        // to its folder, is refused while this program holds the register (as a running copy in
        // that folder would); on another folder's register it runs.
        test::TempDir fresh, links, elsewhere;
        const std::filesystem::path link = links.path() / "register-folder";
        std::filesystem::create_directory_symlink(fresh.path(), link);
        QVERIFY(acquireSingleCopyLock((std::filesystem::canonical(fresh.path()) / kRegisterFileName).string()));
        ChildRun same = runMain(copy, screen("offscreen-screen.json"), QString::fromStdString(link.string()));
        QCOMPARE(same.exitCode, 0);
        QVERIFY2(same.output.contains("MESSAGE|0||Program Already Running"), qPrintable(same.output));
        QVERIFY(!same.output.contains("QUESTION"));
        ChildRun another =
            runMain(copy, screen("offscreen-screen.json"), QString::fromStdString(elsewhere.path().string()));
        QVERIFY2(!another.output.contains("Program Already Running"), qPrintable(another.output));
        QVERIFY(another.output.contains("QUESTION|Attention|No registered users!"));
    }
};

int main(int argc, char** argv) {
    if (std::getenv(kChildVariable)) {
        GuardedApplication app(argc, argv);
        PrintingKit kit;
        setKit(&kit);
        setSplashHold(std::chrono::milliseconds(0));
        int code = MAIN();
        std::printf("EXIT %d\n", code);
        return code;
    }
    QApplication app(argc, argv);
    TestMainWindow t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_main_window.moc"
