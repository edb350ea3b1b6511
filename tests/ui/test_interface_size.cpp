// Every screen at the size the user chose, on the screen the test is given (1366 x 768, 1920 x 1080),
// in the language the test is given, as the program runs with those settings: each window fits
// the screen, every control lies inside its window, and no text is cut short by its control — a
// caption, a button, a tab, a combo's items, a list's column heads. (Fonts do not grow exactly with
// the scale: a text that just fits at 100 % may not at 150 %; and Portuguese is longer than English.)
#include "app/Language.h"
#include "app/ORQ_KAVET.h"
#include "app/Rot_About.h"
#include "appdata/Settings.h"
#include "appdata/UserRules.h"
#include "kit/ModalWindow.h"
#include "kit/Toolbars.h"
#include "ui/AttendanceWindow.h"
#include "ui/ExportWindow.h"
#include "ui/Login.h"
#include "ui/ReportWindow.h"
#include "ui/Rot_Form.h"
#include "ui/Rot_Grid.h"
#include "ui/Safety.h"
#include "ui/SettingsWindow.h"

#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace reg;

namespace {

// Controls whose whole text must show.
bool isControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// A combo whose items do not all show whole, once chosen, in its closed box (the arrow beside).
QString comboProblems(QComboBox* combo) {
    QStringList cut;
    const QFontMetrics fm(combo->font());
    const int room = combo->width() - combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo) - 8;
    for (int i = 0; i < combo->count(); ++i)
        if (fm.horizontalAdvance(combo->itemText(i)) > room)
            cut << combo->itemText(i);
    return cut.isEmpty() ? QString()
                         : QStringLiteral("%1 cuts \"%2\" (room for %3 pixels)")
                               .arg(combo->objectName(), cut.join(QStringLiteral("\", \"")))
                               .arg(room);
}

// A tab whose title is cut, or that lies beyond the end of its bar.
QString tabProblems(QTabBar* bar) {
    QStringList cut;
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        const int text = QFontMetrics(bar->font()).horizontalAdvance(QString(bar->tabText(i)).remove(QLatin1Char('&')));
        if (tab.width() < text + 8 || tab.right() > bar->width())
            cut << bar->tabText(i);
    }
    return cut.isEmpty()
               ? QString()
               : QStringLiteral("tabs \"%1\" are cut or beyond their bar").arg(cut.join(QStringLiteral("\", \"")));
}

// A column head narrower than its caption.
QString headerProblems(QHeaderView* header) {
    QStringList cut;
    const QFontMetrics fm(header->font());
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString caption = header->model()->headerData(i, Qt::Horizontal).toString();
        if (fm.horizontalAdvance(caption) + margins > header->sectionSize(i))
            cut << caption;
    }
    return cut.isEmpty() ? QString()
                         : QStringLiteral("column heads \"%1\" are wider than their columns")
                               .arg(cut.join(QStringLiteral("\", \"")));
}

// With REG_SCREENSHOTS naming a folder, the window as drawn is saved there, named by what it is
// (a page of a form under its own name), so that each screen can be looked at in each language.
void saveShot(QWidget* window, const QString& what) {
    const QString folder = qEnvironmentVariable("REG_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QString name = what.toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    if (auto* pages = window->findChild<QTabWidget*>(QStringLiteral("Win_Tab")))
        name += QStringLiteral("-%1").arg(pages->currentIndex() + 1);
    QDir().mkpath(folder);
    window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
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
        else if ((qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) &&
                 !qobject_cast<QAbstractButton*>(w)->text().isEmpty())
            needed = w->sizeHint().width(); // the box or circle beside its text
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            needed = fm.horizontalAdvance(b->text()) + 4; // the text itself; the frame may go under it
        if (needed > w->width() + 1)
            found << QStringLiteral("%1 \"%2\" needs %3 pixels, has %4")
                         .arg(w->objectName(), w->property("text").toString())
                         .arg(needed)
                         .arg(w->width());
        if (auto* c = qobject_cast<QComboBox*>(w))
            found << comboProblems(c);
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
    for (QTabBar* bar : window->findChildren<QTabBar*>())
        if (bar->isVisible())
            found << tabProblems(bar);
    for (QHeaderView* header : window->findChildren<QHeaderView*>())
        if (header->isVisible() && header->orientation() == Qt::Horizontal)
            found << headerProblems(header);
    for (QGroupBox* group : window->findChildren<QGroupBox*>())
        if (group->isVisible() && !group->title().isEmpty() &&
            QFontMetrics(group->font()).horizontalAdvance(group->title()) + 16 > group->width())
            found << QStringLiteral("group \"%1\" is wider than its box").arg(group->title());
    found.removeAll(QString());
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
        saveShot(window, QString::fromUtf8(what));
        window->hide();
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(what, wrong)));
    }

private slots:
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
        kit->translating = true;
        // A registered user, so that the login gives the Administrator's role and every window opens.
        QVERIFY(fixture.exec("INSERT INTO User (Login, Password) VALUES ('ADMIN', 'x')"));
        becomeCurrentUser("ADMIN");
    }
    void cleanup() { kit.reset(); }

    void theScaleIsTheOneChosen() {
        const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), scale);
        QCOMPARE(desktopSize(), (QSizeF(screenSize()) * scale).toSize()); // windows are sized as at 100 %
        QVERIFY(std::abs(desktopSize().width() - QGuiApplication::primaryScreen()->geometry().width() * scale) < 2);
    }

    void everyScreenFitsWhole() {
        const QSize desktop = desktopSize();
        MainWindow main(desktop.width(), desktop.height(), {});
        look(&main, "the main window");

        for (const char* table : {"Associate", "Activity_Table", "User", "Activity_Class", "Enrolment"}) {
            BrowseWindow browse(table, std::nullopt, "", table == std::string("Associate") ? "Name" : "");
            look(browse.window(), table);
            for (const char* operation : {"Insert", "Update"}) {
                RecordForm form(table, operation, desktop.width() / 2.0, desktop.height() / 2.0);
                auto* pages = form.window()->findChild<QTabWidget*>("Win_Tab");
                QVERIFY(pages);
                for (int p = 0; p < pages->count(); ++p) {
                    pages->setCurrentIndex(p);
                    look(form.window(),
                         qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(table), QLatin1String(operation))));
                }
            }
        }
        LoginWindow login;
        look(login.window(), "the login");
        LockWindow lock;
        look(lock.window(), "the lock");
        NewPasswordWindow newPassword;
        look(newPassword.window(), "the new password");
        AboutWindow about;
        look(about.window(), "About");

        checkModal("Win_Settings", [&] { openSettings(MainWindow::sizeFor(desktop.width(), desktop.height())); });
        // A list with a record selected, whose print window offers the record alone too.
        QVERIFY(fixture.exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,"
                             "Res_Address,Res_District,Res_City,Res_UF,Res_Cep) VALUES ('MARIA DA SILVA',2,"
                             "'1953-08-02',1,1,'1','2','2025-01-03',1,'RUA A','CENTRO','VALMORA',20,'55550000')"));
        BrowseWindow list("Associate", std::nullopt, "", "Name");
        checkModal("Win_Print", [&] { list.print(); });
        checkModal("Win_Export", [&] { exportBrowse(list.state()); });
        const struct {
            Report report;
            const char* shot;
        } reports[] = {
            {Report::Birthdays, "report-birthdays"},         {Report::AgeBands, "report-age-bands"},
            {Report::Registrations, "report-registrations"}, {Report::Attendance, "report-attendance"},
            {Report::ClassMembers, "report-class-members"},  {Report::WaitingLists, "report-waiting-lists"},
            {Report::Participation, "report-participation"}, {Report::AgeBandAttendance, "report-age-band-attendance"},
            {Report::MissingData, "report-missing-data"}};
        for (const auto& r : reports)
            checkModal(
                "Win_Report", [&] { showReport(r.report); }, r.shot);
        checkModal("Win_Restore", [&] { restoreBackup(); });
        // The attendance windows, over a class with a member enrolled today.
        QVERIFY(fixture.exec("INSERT INTO Activity_Table(Actv_Description) VALUES ('CORAL DA TERCEIRA IDADE')"));
        QVERIFY(fixture.exec(
            "INSERT INTO Activity_Class(Actv_Cod,Class_Name,Week_Mon,Week_Tue,Week_Wed,Week_Thu,Week_Fri,Week_Sat,"
            "Week_Sun,Class_Time,Place,Instructor,Capacity,Start_Date,End_Date) SELECT Actv_Cod,'ENSAIO DE TERÇA',0,1,"
            "0,1,0,0,0,'14:00','SALÃO PAROQUIAL','LÚCIA HELENA',0,'2026-03-01','' FROM Activity_Table WHERE "
            "Actv_Description='CORAL DA TERCEIRA IDADE'"));
        const std::optional<RowList> made =
            fixture.query("SELECT Class_Cod FROM Activity_Class WHERE Class_Name='ENSAIO DE TERÇA'");
        QVERIFY(made && made->size() == 1);
        const auto classCod = static_cast<std::int64_t>(made->numberAt(0, 0));
        QVERIFY(fixture.exec("INSERT INTO Enrolment(Matricula,Class_Cod,Since,Until,State) SELECT Matricula," +
                             std::to_string(classCod) +
                             ",'2026-12-01','',1 FROM Associate WHERE Name='MARIA DA SILVA'"));
        checkModal(
            "Win_AttendanceDay", [&] { showAttendanceSheet(); }, "attendance-choice");
        checkModal(
            "Win_Attendance", [&] { showAttendanceSheet(classCod, today()); }, "attendance-sheet");
    }

private:
    // A window that runs modally: looked at once it is up, then closed with Esc.
    static void checkModal(const char* name, const std::function<void()>& open, const char* shot = nullptr) {
        QString found = QStringLiteral("not shown");
        std::function<void()> whenUp = [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QLatin1String(name) || !w->isVisible()) {
                QTimer::singleShot(20, whenUp);
                return;
            }
            found = problems(w);
            saveShot(w, QString::fromLatin1(shot ? shot : name));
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
    // In the language the program would speak (English unless the test is told otherwise).
    if (!installLanguage(chooseLanguage(qEnvironmentVariable("REG_TRY_LANG").toStdString(), "", "")))
        return 1;
    TestInterfaceSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_interface_size.moc"
