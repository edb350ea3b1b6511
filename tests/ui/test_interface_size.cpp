// Every screen at 150 % on a 1920 x 1080 desktop, as the program runs when the user chose that
// size: each window fits the screen, every control lies inside its window, and no text is cut
// short by its control. (Fonts do not grow exactly with the scale: a text that just fits at 100 %
// may not at 150 %.)
#include "app/ORQ_KAVET.h"
#include "app/Rot_About.h"
#include "kit/ModalWindow.h"
#include "kit/Toolbars.h"
#include "ui/ExportWindow.h"
#include "ui/Login.h"
#include "ui/ReportWindow.h"
#include "ui/Rot_Form.h"
#include "ui/Rot_Grid.h"
#include "ui/SettingsWindow.h"

#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QtTest>

using namespace reg;

namespace {

// Controls whose whole text must show.
bool isControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// What is wrong with a shown window at this size, in words; "" when nothing is.
QString problems(QWidget* window) {
    QStringList found;
    const QRect screen(QPoint(0, 0), screenSize());
    if (!screen.contains(QRect(QPoint(0, 0), window->frameGeometry().size())))
        found << QStringLiteral("%1 is %2 x %3, larger than the screen")
                     .arg(window->objectName())
                     .arg(window->frameGeometry().width())
                     .arg(window->frameGeometry().height());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !isControl(w) || w->width() <= 0)
            continue;
        const QFontMetrics fm(w->font());
        int needed = 0;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->pixmap().isNull() && !l->text().isEmpty())
            needed = fm.horizontalAdvance(l->text()) + 2 * l->margin() + l->indent() + 2 * l->frameWidth();
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            needed = fm.horizontalAdvance(b->text()) + 4; // the text itself; the frame may go under it
        if (needed > w->width() + 1)
            found << QStringLiteral("%1 \"%2\" needs %3 pixels, has %4")
                         .arg(w->objectName(), w->property("text").toString())
                         .arg(needed)
                         .arg(w->width());
        // What shows must lie inside the window: a label's text (its box may run past the edge, as
        // the wallpaper under the toolbar does), any other control whole.
        QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QRect text =
                l->pixmap().isNull() && !l->wordWrap()
                    ? QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                          QSize(fm.horizontalAdvance(l->text()), fm.height()), l->contentsRect())
                    : QRect();
            inWindow = text.isEmpty() ? QRect() : text.translated(inWindow.topLeft());
        }
        if (!inWindow.isEmpty() && !QRect(QPoint(0, 0), window->size()).contains(inWindow))
            found << QStringLiteral("%1 reaches outside its window").arg(w->objectName());
    }
    return found.join(QStringLiteral("; "));
}

} // namespace

class TestInterfaceSize : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

    static void look(QWidget* window, const char* what) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QString wrong = problems(window);
        window->hide();
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(what, wrong)));
    }

private slots:
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
    }
    void cleanup() { kit.reset(); }

    void theScaleIsTheOneChosen() {
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
        QCOMPARE(screenSize(), QSize(1280, 720));
        QCOMPARE(desktopSize(), QSize(1920, 1080)); // windows are sized as at 100 %
    }

    void everyScreenFitsWhole() {
        const QSize desktop = desktopSize();
        MainWindow main(desktop.width(), desktop.height(), {});
        look(&main, "the main window");

        for (const char* table : {"Associate", "Activity_Table", "User"}) {
            BrowseWindow browse(table, std::nullopt, "", table == std::string("Associate") ? "Name" : "");
            look(browse.window(), table);
        }
        for (const char* operation : {"Insert", "Update"}) {
            RecordForm form("Associate", operation, desktop.width() / 2.0, desktop.height() / 2.0);
            auto* pages = form.window()->findChild<QTabWidget*>("Win_Tab");
            QVERIFY(pages);
            for (int p = 0; p < pages->count(); ++p) {
                pages->setCurrentIndex(p);
                look(form.window(), operation);
            }
        }
        LoginWindow login;
        look(login.window(), "the login");
        LockWindow lock;
        look(lock.window(), "the lock");
        AboutWindow about;
        look(about.window(), "About");

        checkModal("Win_Settings", [&] { openSettings(MainWindow::sizeFor(desktop.width(), desktop.height())); });
        BrowseWindow list("Associate", std::nullopt, "", "Name");
        checkModal("Win_Print", [&] { list.print(); });
        checkModal("Win_Export", [&] { exportBrowse(list.state()); });
        for (Report report : {Report::Birthdays, Report::AgeBands, Report::Registrations})
            checkModal("Win_Report", [&] { showReport(report); });
    }

private:
    // A window that runs modally: looked at once it is up, then closed with Esc.
    static void checkModal(const char* name, const std::function<void()>& open) {
        QString found = QStringLiteral("not shown");
        std::function<void()> whenUp = [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QLatin1String(name) || !w->isVisible()) {
                QTimer::singleShot(20, whenUp);
                return;
            }
            found = problems(w);
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTRY_VERIFY(w->isAncestorOf(QApplication::focusWidget()));
            test::press(Qt::Key_Escape);
        };
        QTimer::singleShot(0, whenUp);
        open();
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), found)));
    }
};

int main(int argc, char** argv) {
    // As the program starts at the size chosen.
    const QByteArray scale = qEnvironmentVariableIsSet("REG_TRY_SCALE") ? qgetenv("REG_TRY_SCALE") : "1.5";
    qputenv("QT_SCALE_FACTOR", scale);
    setInterfaceScale(scale.toDouble());
    QApplication app(argc, argv);
    TestInterfaceSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_interface_size.moc"
