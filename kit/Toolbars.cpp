// Toolbar buttons and the desktop's size.
#include "kit/Toolbars.h"

#include "kit/Pictures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

namespace reg {

namespace {
// Stays at 1.0 until setInterfaceScale() runs. desktopSize() reads it afresh on each call, so a
// size worked out earlier does not follow a later change.
double gInterfaceScale = 1.0;
} // namespace

void setInterfaceScale(double scale) {
    gInterfaceScale = scale;
}

double interfaceScale() {
    return gInterfaceScale;
}

QSize desktopSize() {
    // Scaled in floating point, then rounded to whole units: at 1.5, a screen of 1280 x 720 gives
    // 1920 x 1080.
    return (QSizeF(screenSize()) * gInterfaceScale).toSize();
}

QSize screenSize() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

QToolButton* addPictureButton(QToolBar* bar, const char* name, const char* picture, const char* caption,
                              QSize buttonSize, QSize iconSize, std::function<void()> action) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(caption));
    b->setIcon(pictureIcon(QString::fromLatin1(picture)));
    b->setIconSize(iconSize);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFixedSize(buttonSize);
    // Calling an empty std::function throws, so a button without an action gets no connection.
    // With the bar as context, the connection ends when the bar is destroyed.
    if (action)
        QObject::connect(b, &QToolButton::clicked, bar, [action = std::move(action)] { action(); });
    bar->addWidget(b);
    return b;
}

} // namespace reg
