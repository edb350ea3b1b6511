// The real message boxes with long texts and with technical details: looked at while they are up,
// then closed with the mouse as a user would. The whole of what the clerk must read is on the box,
// wrapped within the screen; only the details given as such are behind "Show Details…".
#include "core/ProgramValues.h"
#include "kit/QtKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace reg;

namespace {

// What a box showed while it was up.
struct Seen {
    QString text, detailed;
    bool wraps = false, textFits = false, hasDetailsButton = false;
    int width = 0;
};

Seen showAndLook(const std::function<void()>& show) {
    Seen seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            seen.text = label->text();
            seen.wraps = label->wordWrap();
            // Every wrapped line of the text has room on the label.
            seen.textFits = label->heightForWidth(label->width()) <= label->height();
        }
        seen.detailed = box->detailedText();
        for (QAbstractButton* b : box->buttons())
            seen.hasDetailsButton = seen.hasDetailsButton || b->text().startsWith(QStringLiteral("Show Details"));
        seen.width = box->frameGeometry().width();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    show();
    return seen;
}

} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { createProgramValues(); }

    // Long sentences (a backup's result, a move's, a conflict's) are shown whole and wrapped.
    void aLongMessageIsShownWholeAndWrappedWithinTheScreen() {
        const std::string folder = "/home/clerk/" + std::string(60, 'p') + "/Backups/KAVET_Idosos_2026-12-15.Sqlite";
        const struct {
            const char* name;
            std::string text;
        } cases[] = {
            {"a backup's result", "The register was backed up to " + folder +
                                      " (1,234 associates, 12 activities and 3 users). Keep the copy in a safe "
                                      "place, away from this computer."},
            {"a conflict", "This record was changed or removed by someone else since you opened it, so your changes "
                           "were not saved.\nCancel, open the record again to see it as it is now, and make your "
                           "changes there."},
        };
        QtKit k;
        const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
        for (const auto& c : cases) {
            const Seen seen = showAndLook([&] { k.message(MessageKind::Information, c.text, "Back Up"); });
            QVERIFY2(seen.text == QString::fromStdString(c.text), c.name);
            QVERIFY2(!seen.text.contains(QChar(0x2026)), c.name);
            QVERIFY2(seen.wraps && seen.textFits, c.name);
            QVERIFY2(seen.width > 0 && seen.width <= screenWidth, c.name);
            // Wider than QMessageBox's own 500 pixels, so that a few sentences are not a tall strip.
            QVERIFY2(seen.width > 500, qPrintable(QStringLiteral("%1: %2").arg(c.name).arg(seen.width)));
            QVERIFY2(seen.detailed.isEmpty() && !seen.hasDetailsButton, c.name);
        }
    }

    // A message with details: the clerk's sentence on the box, the technical words behind the button.
    void theDetailsOfAMessageAreBehindShowDetails() {
        QtKit k;
        const std::string text = "The register could not do what was asked: the file is damaged.";
        const std::string details = "database disk image is malformed\nQuery : commit transaction";
        const Seen seen = showAndLook([&] { k.messageWithDetails(MessageKind::Stop, text, "", details); });
        QCOMPARE(seen.text, QString::fromStdString(text));
        QCOMPARE(seen.detailed, QString::fromStdString(details));
        QVERIFY(seen.hasDetailsButton);
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "test_message_boxes.moc"
