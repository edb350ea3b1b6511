// The About window. The labels draw no background of their own, so the photograph shows through
// the two at its top and the window's black through the rest; the animation's frames are
// composed onto that same black, which is what keying out their black corners amounts to.
#include "app/Rot_About.h"

#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Pictures.h"
#include "kit/QtKit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace reg {

namespace {

constexpr int kFrames = 16;
constexpr int kTickMs = 100;
// The length of the scheme prefix ("http://") that the link's text leaves out.
constexpr int kSchemePrefix = 7;

LinkOpener& linkOpener() {
    static LinkOpener opener;
    return opener;
}

void openLink(const QUrl& url) {
    if (linkOpener())
        linkOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

// A link label: a click on it opens the address it stands for, not the text it shows.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& text, QUrl url, QWidget* parent) : QLabel(text, parent), url_(std::move(url)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            openLink(url_);
        QLabel::mouseReleaseEvent(event);
    }

private:
    QUrl url_;
};

// Places a label without a background of its own; like a native static control, its text keeps
// to the top of its box and breaks between words where it is too long for it.
QLabel* place(QLabel* l, const char* name, QRect at, int points, QColor colour, Qt::Alignment align) {
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(at);
    l->setFont(QFont(QStringLiteral("Verdana"), points, QFont::Bold));
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->setAutoFillBackground(false);
    l->setAlignment(align | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

QLabel* label(QWidget* parent, const char* name, QRect at, const std::string& text, int points, QColor colour,
              Qt::Alignment align = Qt::AlignLeft) {
    return place(new QLabel(qs(text), parent), name, at, points, colour, align);
}

QLabel* image(QWidget* parent, const char* name, QRect at) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(at);
    return l;
}

// A frame scaled down into a box of `size` keeping its proportions, centred, on opaque black.
// A missing frame leaves the box black.
QPixmap frameOnBlack(const QString& name, QSize size) {
    QPixmap out(size);
    out.fill(Qt::black);
    const QPixmap frame = picture(name);
    if (frame.isNull())
        return out;
    const QSize fit = frame.size().scaled(size, Qt::KeepAspectRatio);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(QPoint((size.width() - fit.width()) / 2, (size.height() - fit.height()) / 2), fit), frame);
    return out;
}

} // namespace

LinkOpener setLinkOpener(LinkOpener opener) {
    return std::exchange(linkOpener(), std::move(opener));
}

AboutWindow::AboutWindow() {
    window_ = new ModalWindow(QStringLiteral("Frm_About"));
    ModalWindow* w = window_;
    w->setWindowTitle(QCoreApplication::translate("About", "About the Program"));
    w->setWindowIcon(pictureIcon(QStringLiteral("ORQ")));
    w->setCloseBox(true);
    w->setFixedClientSize(506, 450);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::black);
    w->setPalette(palette);
    w->setAutoFillBackground(true);

    QLabel* photo = image(w, "IMG_SOBRE", {0, 0, 506, 337});
    photo->setScaledContents(true);
    photo->setPixmap(picture(QStringLiteral("Terceira_Idade")));
    label(w, "lbl_Prefeitura", {100, 20, 320, 40}, _ENTERPRISE_, 12, QColor(0, 0, 255));
    label(w, "lbl_Secretaria", {100, 40, 320, 40}, _SUBSIDIARY_, 10, QColor(108, 108, 255));
    label(w, "lbl_Developer", {0, 340, 506, 20}, _DEVELOPER_, 10, QColor(255, 255, 255), Qt::AlignHCenter);
    label(w, "lbl_Autor", {0, 360, 506, 20}, _AUTHOR_, 10, QColor(255, 163, 70), Qt::AlignHCenter);

    const QString site = qs(_SITE_);
    QLabel* link = place(new LinkLabel(site.mid(kSchemePrefix), QUrl(site), w), "hl_sobre", {143, 390, 220, 20}, 10,
                         QColor(255, 255, 0), Qt::AlignHCenter);
    QFont underlined = link->font();
    underlined.setUnderline(true);
    link->setFont(underlined);
    link->setToolTip(QCoreApplication::translate("About", "Click here to visit our website"));

    imgA_ = image(w, "IMG_A", {410, 350, 100, 66});
    showFrame();

    timer_ = new QTimer(w);
    timer_->setObjectName(QStringLiteral("Timer_1"));
    timer_->setInterval(kTickMs);
    QObject::connect(timer_, &QTimer::timeout, w, [this] { ANIMA(); });
    // The first frame stays its full 100 ms once the window is on the screen.
    QPointer<QTimer> timer = timer_;
    w->setOpeningAction([timer] {
        if (timer)
            timer->start();
    });
}

AboutWindow::~AboutWindow() {
    delete window_.data();
}

QString AboutWindow::frame() const {
    return QStringLiteral("A%1").arg(NA_, 2, 10, QLatin1Char('0'));
}

void AboutWindow::ANIMA() {
    ++NA_;
    if (NA_ > kFrames)
        NA_ = 1;
    showFrame();
}

void AboutWindow::showFrame() {
    imgA_->setPixmap(frameOnBlack(frame(), imgA_->size()));
    // The frame's name, for whoever reads the control back.
    imgA_->setProperty("picture", frame());
}

void AboutWindow::exec() {
    window_->run();
}

void SOBRE() {
    AboutWindow about;
    about.exec();
}

} // namespace reg
