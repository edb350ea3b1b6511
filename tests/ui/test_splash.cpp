// The splash on real widgets: the window while the callback runs (its size, shape, place and
// flags, and a first paint already done), the hold that follows only a true result without
// handling events, the window hidden but kept afterwards, and SETCLASSLONG's recorded values.
#include "app/Splash.h"

#include "kit/Pictures.h"
#include "kit/QtKit.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QtTest>

using namespace reg;
using namespace std::chrono_literals;

namespace {

// Counts the paint events of "_FormSplash".
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("_FormSplash"))
            ++paints;
        return false;
    }
};

// The region as an image: white inside, black outside.
QImage regionImage(const QRegion& region, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.setClipRegion(region);
    painter.fillRect(out.rect(), Qt::white);
    return out;
}

// What the callback finds of the splash while it runs.
struct Seen {
    bool defined = false;
    bool visible = false;
    int paints = 0;
    QRect geometry;
    Qt::WindowFlags flags;
    QRegion mask;
    bool noBackground = false;
};

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setSplashHold(1000ms); }

    void onlyThePictureIsShownWhileTheCallbackRuns() {
        setSplashHold(0ms);
        PaintCounter counter;
        qApp->installEventFilter(&counter);
        Seen seen;
        SPLASH_SCREEN(QStringLiteral("sPlAsHoRq"), [&] {
            QWidget* w = findWindow("_FormSplash");
            seen.defined = w != nullptr;
            if (w) {
                seen.visible = w->isVisible();
                seen.geometry = w->geometry();
                seen.flags = w->windowFlags();
                seen.mask = w->mask();
                seen.noBackground = w->testAttribute(Qt::WA_NoSystemBackground);
            }
            seen.paints = counter.paints;
            return true;
        });
        qApp->removeEventFilter(&counter);

        QVERIFY(seen.defined);
        QVERIFY(seen.visible);
        QVERIFY2(seen.paints > 0, "the callback ran before the splash was painted");
        QCOMPARE(seen.geometry, QRect((1920 - 502) / 2, (1080 - 502) / 2, 502, 502));
        QVERIFY(seen.flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(seen.flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(seen.noBackground);

        // The shape holds every opaque pixel of the picture and none of its transparent ones.
        const QImage source = picture(QStringLiteral("SplashORQ")).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage shape = regionImage(seen.mask, source.size());
        QVERIFY(!seen.mask.contains(QPoint(0, 0)));
        QVERIFY(!seen.mask.contains(QPoint(501, 501)));
        QVERIFY(seen.mask.contains(QPoint(251, 251)));
        int wrong = 0;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                const int alpha = qAlpha(source.pixel(x, y));
                const bool inside = shape.pixel(x, y) == qRgb(255, 255, 255);
                wrong += (alpha == 0 && inside) || (alpha == 255 && !inside);
            }
        }
        QCOMPARE(wrong, 0);

        QWidget* after = findWindow("_FormSplash");
        QVERIFY2(after, "the splash window is to stay defined");
        QVERIFY(!after->isVisible());
    }

    // The hold follows only a true result, is counted from the callback's return, and handles no
    // events: a timer due at once has not fired when the splash returns.
    void holdsOnlyAfterTrue_data() {
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<int>("atLeastMs");
        QTest::addColumn<int>("belowMs");
        QTest::newRow("true waits the hold") << true << 50 << 45 << 900;
        QTest::newRow("false does not wait") << false << 2000 << 0 << 1000;
    }

    void holdsOnlyAfterTrue() {
        QFETCH(bool, result);
        QFETCH(int, holdMs);
        QFETCH(int, atLeastMs);
        QFETCH(int, belowMs);
        setSplashHold(std::chrono::milliseconds(holdMs));
        QElapsedTimer sinceReturn;
        bool fired = false;
        QObject alive; // takes the timer along should the test end early
        SPLASH_SCREEN(QStringLiteral("SplashORQ"), [&] {
            QTimer::singleShot(0, &alive, [&fired] { fired = true; });
            sinceReturn.start();
            return result;
        });
        const qint64 elapsed = sinceReturn.elapsed();
        QVERIFY2(elapsed >= atLeastMs, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < belowMs, qPrintable(QString::number(elapsed)));
        QVERIFY(!fired);
        QVERIFY(!findWindow("_FormSplash")->isVisible());
        QTRY_VERIFY(fired); // the events were only put off
    }

    void withoutThePictureTheCallbackStillRuns() {
        setSplashHold(0ms);
        bool ran = false;
        bool shown = true;
        SPLASH_SCREEN(QStringLiteral("no_such_picture"), [&] {
            ran = true;
            QWidget* w = findWindow("_FormSplash");
            shown = w && w->isVisible();
            return true;
        });
        QVERIFY(ran);
        QVERIFY(!shown);
    }

    void classValuesReturnWhatWasThere() {
        QWidget w;
        QCOMPARE(SETCLASSLONG(&w, kClassBackground, 0), 1); // a plain window erases its background
        QVERIFY(w.testAttribute(Qt::WA_NoSystemBackground));
        QVERIFY(w.testAttribute(Qt::WA_OpaquePaintEvent));
        QCOMPARE(SETCLASSLONG(&w, kClassBackground, 16), 0);
        QVERIFY(!w.testAttribute(Qt::WA_NoSystemBackground));
        QVERIFY(!w.testAttribute(Qt::WA_OpaquePaintEvent));
        QCOMPARE(SETCLASSLONG(&w, kClassBackground, 0), 16);

        QCOMPARE(SETCLASSLONG(&w, -16, 7), 0);
        QCOMPARE(SETCLASSLONG(&w, -16, 8), 7);
        QVERIFY(w.testAttribute(Qt::WA_NoSystemBackground)); // other indexes leave the background alone

        QCOMPARE(SETCLASSLONG(nullptr, kClassBackground, 0), 0);
    }
};

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
