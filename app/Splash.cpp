// The splash. An X server without a compositor (and Windows without layered windows) shows
// whatever a window paints, so leaving the corners unpainted is not enough: the window is given
// the shape of the picture's own pixels, and what lies outside that shape is never part of it.
#include "app/Splash.h"

#include "kit/Pictures.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <thread>
#include <utility>

namespace reg {

namespace {

std::chrono::milliseconds splashHold{1000};
// Paints normally come within a few event rounds; a platform that never paints must not hold
// the start-up for longer than this.
constexpr int kFirstPaintBudgetMs = 1000;

// The picture composed onto opaque black, as a PNG's transparent pixels are to be keyed out.
QPixmap onBlack(const QPixmap& picture) {
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter painter(&out);
    painter.drawPixmap(0, 0, picture);
    painter.end();
    return QPixmap::fromImage(out);
}

// Set where the picture has any colour but that of its top-left pixel.
QBitmap ownPixels(const QPixmap& bitmap) {
    const QColor key = bitmap.toImage().pixelColor(0, 0);
    return bitmap.createMaskFromColor(key, Qt::MaskInColor);
}

class SplashWindow : public QWidget {
public:
    explicit SplashWindow(QPixmap bitmap)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          bitmap_(std::move(bitmap)) {
        setObjectName(QStringLiteral("_FormSplash"));
    }
    bool painted() const { return painted_; }
    void releaseBitmap() { bitmap_ = QPixmap(); }

protected:
    void paintEvent(QPaintEvent*) override {
        SPLASH_ON_PAINT(this, bitmap_);
        painted_ = true;
    }

private:
    QPixmap bitmap_;
    bool painted_ = false;
};

// The one "_FormSplash"; a new splash replaces it.
QPointer<SplashWindow>& splashWindow() {
    static QPointer<SplashWindow> window;
    return window;
}

void centre(QWidget* w) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    w->move(area.x() + (area.width() - w->width()) / 2, area.y() + (area.height() - w->height()) / 2);
}

// Class values are kept on the window itself, so they go with it.
QByteArray classValueName(int index) {
    return "regClassValue" + QByteArray::number(index);
}

} // namespace

void SPLASH_SCREEN(const QString& pictureName, const std::function<bool()>& callback) {
    const QPixmap picture = reg::picture(pictureName);
    delete splashWindow().data();
    QPointer<SplashWindow> splash;
    if (!picture.isNull()) {
        const QPixmap bitmap = onBlack(picture);
        splash = new SplashWindow(bitmap);
        splashWindow() = splash;
        splash->setGeometry(0, 0, bitmap.width(), bitmap.height());
        splash->setMask(ownPixels(bitmap));
        SETCLASSLONG(splash, kClassBackground, 0);
        centre(splash);
        splash->show();
        QElapsedTimer waited;
        waited.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } while (splash && !splash->painted() && waited.elapsed() < kFirstPaintBudgetMs);
    }

    const bool prepared = callback ? callback() : false;
    if (prepared)
        std::this_thread::sleep_for(splashHold);

    if (splash) {
        splash->hide();
        splash->releaseBitmap();
    }
}

void SPLASH_ON_PAINT(QWidget* splash, const QPixmap& bitmap) {
    if (!splash || bitmap.isNull())
        return;
    QPixmap keyed = bitmap;
    keyed.setMask(ownPixels(bitmap));
    QPainter painter(splash);
    painter.drawPixmap(0, 0, keyed);
}

int SETCLASSLONG(QWidget* window, int index, int value) {
    if (!window)
        return 0;
    const QVariant recorded = window->property(classValueName(index).constData());
    int previous = recorded.isValid() ? recorded.toInt() : 0;
    if (index == kClassBackground) {
        if (!recorded.isValid())
            previous = window->testAttribute(Qt::WA_NoSystemBackground) ? 0 : 1;
        const bool erase = value != 0;
        window->setAttribute(Qt::WA_NoSystemBackground, !erase);
        window->setAttribute(Qt::WA_OpaquePaintEvent, !erase);
        if (!erase)
            window->setAutoFillBackground(false);
    }
    window->setProperty(classValueName(index).constData(), value);
    return previous;
}

std::chrono::milliseconds setSplashHold(std::chrono::milliseconds hold) {
    return std::exchange(splashHold, hold);
}

} // namespace reg
