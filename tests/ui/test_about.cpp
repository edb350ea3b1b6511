// The About window on real widgets: its controls where a user sees them, labels that let the
// photograph through, the looping animation stepped tick by tick, the link that shows the address
// without its scheme and opens the whole of it, and SOBRE running the window modally.
#include "app/Rot_About.h"
#include "support/Controls.h"

#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Pictures.h"
#include "kit/QtKit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using reg::test::child;

using namespace reg;

namespace {

// One tick of the window's timer, as the timer itself gives it.
void tick(QTimer* timer) {
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

QString shownFrame(QWidget* window) {
    return child<QLabel>(window, "IMG_A")->property("picture").toString();
}

QImage frameImage(QWidget* window) {
    return child<QLabel>(window, "IMG_A")->pixmap().toImage();
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private:
    std::vector<QUrl> opened;

private slots:
    void init() {
        _ENTERPRISE_ = "Prefeitura";
        _SUBSIDIARY_ = "SAS - Assistência";
        _SITE_ = "http://www.example.org/idosos";
        _AUTHOR_ = "2026 - Equipe";
        _DEVELOPER_ = "Departamento de Informática";
        opened.clear();
        setLinkOpener([this](const QUrl& url) { opened.push_back(url); });
    }
    void cleanup() { setLinkOpener({}); }

    void windowIsBlackWithACloseBox() {
        AboutWindow about;
        ModalWindow* w = about.window();
        QCOMPARE(w->objectName(), QStringLiteral("Frm_About"));
        QCOMPARE(w->windowTitle(), QStringLiteral("About the Program"));
        QCOMPARE(w->size(), QSize(506, 450));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QVERIFY(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!w->windowIcon().isNull());
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0, 0, 0));
        QCOMPARE(child<QLabel>(w, "IMG_SOBRE")->geometry(), QRect(0, 0, 506, 337));
        QCOMPARE(child<QLabel>(w, "IMG_A")->geometry(), QRect(410, 350, 100, 66));
    }

    void labelsShowTheIdentityTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("points");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("centred");
        QTest::newRow("enterprise") << "lbl_Prefeitura" << QRect(100, 20, 320, 40) << "Prefeitura" << 12
                                    << QColor(0, 0, 255) << false;
        QTest::newRow("subsidiary") << "lbl_Secretaria" << QRect(100, 40, 320, 40) << "SAS - Assistência" << 10
                                    << QColor(108, 108, 255) << false;
        QTest::newRow("developer") << "lbl_Developer" << QRect(0, 340, 506, 20) << "Departamento de Informática" << 10
                                   << QColor(255, 255, 255) << true;
        QTest::newRow("author") << "lbl_Autor" << QRect(0, 360, 506, 20) << "2026 - Equipe" << 10
                                << QColor(255, 163, 70) << true;
        QTest::newRow("site without its scheme")
            << "hl_sobre" << QRect(143, 390, 220, 20) << "www.example.org/idosos" << 10 << QColor(255, 255, 0) << true;
    }

    void labelsShowTheIdentityTexts() {
        QFETCH(QString, name);
        QFETCH(QRect, box);
        QFETCH(QString, text);
        QFETCH(int, points);
        QFETCH(QColor, colour);
        QFETCH(bool, centred);
        AboutWindow about;
        auto* l = child<QLabel>(about.window(), qPrintable(name));
        QCOMPARE(l->geometry(), box);
        QCOMPARE(l->text(), text);
        QCOMPARE(l->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(l->font().pointSize(), points);
        QVERIFY(l->font().bold());
        QCOMPARE(l->palette().color(QPalette::WindowText), colour);
        QCOMPARE(bool(l->alignment() & Qt::AlignHCenter), centred);
        QVERIFY(!l->autoFillBackground());
    }

    // What a user sees: the photograph through the top labels, black below it, the frame on black.
    void photographShowsThroughTheLabels() {
        AboutWindow about;
        const QImage shown = about.window()->grab().toImage();
        const QImage photo = picture(QStringLiteral("Terceira_Idade")).toImage();
        // Inside the boxes of both top labels, right of their short texts.
        for (QPoint p : {QPoint(410, 25), QPoint(410, 50), QPoint(300, 70)})
            QCOMPARE(QColor(shown.pixel(p)), QColor(photo.pixel(p)));
        // Below the photograph, beside the link's text and beside the frame.
        for (QPoint p : {QPoint(5, 445), QPoint(146, 408), QPoint(412, 352), QPoint(505, 414)})
            QCOMPARE(QColor(shown.pixel(p)), QColor(Qt::black));
        int lit = 0;
        for (int y = 350; y < 416; ++y)
            for (int x = 427; x < 493; ++x)
                lit += (shown.pixel(x, y) & 0xFFFFFF) != 0;
        QVERIFY2(lit > 100, "the frame is not drawn");
    }

    // Opening shows "A01"; after 15 ticks (1.5 s) "A16", one tick later "A01" again.
    void animationLoopsOverSixteenFrames() {
        AboutWindow about;
        QTimer* timer = about.timer();
        QCOMPARE(timer->objectName(), QStringLiteral("Timer_1"));
        QCOMPARE(timer->parent(), about.window());
        QCOMPARE(timer->interval(), 100);
        QCOMPARE(shownFrame(about.window()), QStringLiteral("A01"));
        QCOMPARE(about.NA(), 1);
        const QImage first = frameImage(about.window());

        QImage previous = first;
        for (int n = 2; n <= 16; ++n) {
            tick(timer);
            QCOMPARE(about.NA(), n);
            QVERIFY2(frameImage(about.window()) != previous, qPrintable(about.frame()));
            previous = frameImage(about.window());
        }
        QCOMPARE(shownFrame(about.window()), QStringLiteral("A16"));
        tick(timer);
        QCOMPARE(shownFrame(about.window()), QStringLiteral("A01"));
        QCOMPARE(frameImage(about.window()), first);

        // A new window starts over.
        AboutWindow again;
        QCOMPARE(shownFrame(again.window()), QStringLiteral("A01"));
    }

    void linkOpensTheFullAddress() {
        AboutWindow about;
        auto* link = child<QLabel>(about.window(), "hl_sobre");
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->toolTip(), QStringLiteral("Click here to visit our website"));
        QTest::mouseClick(link, Qt::RightButton);
        QCOMPARE(opened.size(), size_t(0));
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(opened.size(), size_t(1));
        QCOMPARE(opened[0], QUrl(QStringLiteral("http://www.example.org/idosos")));
    }

    // SOBRE shows the window centred and modal, animates it, and returns once the close box closed it.
    void sobreRunsUntilTheCloseBox() {
        bool seen = false;
        QString atOpening;
        QPoint at;
        bool modal = false;
        bool moved = false;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget* w = findWindow("Frm_About");
            if (!w || !w->isVisible() || seen)
                return;
            seen = true;
            atOpening = shownFrame(w);
            at = w->pos();
            modal = QApplication::activeModalWidget() == w;
            // The real timer moves the animation on; then the user closes the window.
            moved = QTest::qWaitFor([w] { return shownFrame(w) != QStringLiteral("A01"); }, 5000);
            w->close();
        });
        watch.start();
        SOBRE();
        watch.stop();
        QVERIFY(seen);
        QCOMPARE(atOpening, QStringLiteral("A01"));
        QCOMPARE(at, QPoint((1920 - 506) / 2, (1080 - 450) / 2));
        QVERIFY(modal);
        QVERIFY(moved);
        QCOMPARE(findWindow("Frm_About"), nullptr);
    }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
