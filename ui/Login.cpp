// The login and lock windows: every control named and placed to the pixel, with its font and
// colours, and bound to the actions of logic/LoginLogic. Neither window has a close box, and
// neither Alt+F4 nor any other close request of the window system closes it.
#include "ui/Login.h"

#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/Pictures.h"
#include "kit/QtKit.h"
#include "kit/Widgets.h"
#include "logic/LoginLogic.h"
#include "ui/Rot_Form.h"
#include "util/Rotinas.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace reg {

namespace {

QString rgb(int r, int g, int b) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(r).arg(g).arg(b);
}

QFont verdana(int points) {
    return QFont(QStringLiteral("Verdana"), points, QFont::Bold);
}

// A label of the window; `style` holds its colours, and the text keeps to the top as in a
// native static control.
QLabel* label(QWidget* parent, const char* name, QRect at, const QString& text, const QString& style,
              Qt::Alignment align = Qt::AlignLeft) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(at);
    l->setAlignment(align | Qt::AlignTop);
    setOwnStyle(l, style);
    return l;
}

// A picture drawn into its box scaled down keeping its proportions.
QLabel* image(QWidget* parent, const char* name, QRect at, const char* picture, const QString& style = {}) {
    QLabel* l = label(parent, name, at, QString(), style);
    const QPixmap pixmap = reg::picture(QString::fromLatin1(picture));
    if (!pixmap.isNull())
        l->setPixmap(pixmap.scaled(at.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return l;
}

// The access windows' texts are translated under this context (lupdate reads it as a literal at
// each place it marks a text, where it is written out).
const char* const kContext = "Login";

const char* const kCapsLockOn = QT_TRANSLATE_NOOP("Login", "Caps Lock is on");

QString translated(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

QLineEdit* textBox(QWidget* parent, const char* name, QRect at, bool masked, const QString& style = {}) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(at);
    // Ten characters, as the user form takes them: an emoji counts as one.
    box->setMaxLength(TextValidator::unitsFor(10));
    box->setValidator(new TextValidator(10, TextValidator::Case::Keep, box));
    if (masked)
        box->setEchoMode(QLineEdit::Password);
    setOwnStyle(box, style);
    return box;
}

// A flat button with a 32 x 32 picture at the left of its caption; without the picture, the
// caption alone. Flat as a native flat button: no raised edge, but its own face, so that the
// caption reads on a black window too. Caption and tooltip are shown as the translation of the
// access windows gives them.
QPushButton* imageButton(QWidget* parent, const char* name, QRect at, const char* caption, const char* picture,
                         const char* tooltip, void (*action)()) {
    auto* b = new QPushButton(translated(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(at);
    b->setIcon(pictureIcon(QString::fromLatin1(picture)));
    b->setIconSize(QSize(32, 32));
    b->setFlat(true);
    b->setAutoFillBackground(true);
    b->setFont(verdana(9));
    b->setToolTip(translated(tooltip));
    QObject::connect(b, &QPushButton::clicked, b, [action] { action(); });
    return b;
}

} // namespace

AccessWindow::AccessWindow(const char* name, int width, int height) {
    window_ = new ModalWindow(QString::fromLatin1(name));
    window_->setWindowTitle(qs(_NAMESYSTEM_));
    window_->setWindowIcon(pictureIcon(QStringLiteral("ORQ")));
    window_->setCloseBox(false);
    window_->setFixedClientSize(width, height);
    auto refuse = [] {
        msgStop(REG_TR_NOOP("Messages", "Alt+F4 - Not Allowed"), REG_TR_NOOP("Messages", "Attention"));
    };
    window_->addHotKey(QKeySequence(Qt::ALT | Qt::Key_F4), refuse);
    window_->setCloseGuard([refuse] {
        refuse();
        return false;
    });
}

AccessWindow::~AccessWindow() {
    delete window_.data();
}

void AccessWindow::exec() {
    window_->run();
}

LoginWindow::LoginWindow() : AccessWindow("frm_Login", 400, 300) {
    ModalWindow* w = window_;
    const QString black = QStringLiteral("background-color: %1;").arg(rgb(0, 0, 0));
    const QString blackText = QStringLiteral("color: %1;").arg(rgb(0, 0, 0));
    const QString whiteBox = QStringLiteral("background-color: %1;").arg(rgb(255, 255, 255));

    label(w, "LBL_TOP", {0, 0, 400, 70}, QString(), black);
    QLabel* top = label(w, "TOP01", {0, 20, 400, 50}, QCoreApplication::translate("Login", "Access to Program"),
                        QStringLiteral("color: %1; %2").arg(rgb(0, 94, 47), black), Qt::AlignHCenter);
    top->setFont(verdana(18));
    image(w, "IMG_TOP", {0, 71, 158, 226}, "keys01");
    label(w, "LBL_USUARIO", {190, 90, 200, 24}, QCoreApplication::translate("Login", "Login (User Name)"), blackText)
        ->setFont(verdana(9));
    QLineEdit* name = textBox(w, "Txt_Login", {190, 110, 180, 24}, false, whiteBox);
    name->setValidator(new TextValidator(10, TextValidator::Case::Upper, name));
    label(w, "LBL_SENHA", {190, 150, 100, 24}, QCoreApplication::translate("Login", "Password"), blackText)
        ->setFont(verdana(9));
    QLineEdit* password = textBox(w, "Txt_Pswd", {190, 170, 180, 24}, true, whiteBox);
    QLabel* caps = label(w, "LBL_CAPS", {190, 196, 200, 18}, translated(kCapsLockOn),
                         QStringLiteral("color: %1;").arg(rgb(200, 0, 0)));
    caps->setFont(verdana(9));
    warnOfCapsLock(password, caps);
    QPushButton* ok = imageButton(w, "BTNEX_OK", {170, 220, 90, 40}, "Ok", "KEYS02",
                                  QT_TRANSLATE_NOOP("Login", "Confirms Login"), CONFIRM_LOGIN);
    QPushButton* cancel =
        imageButton(w, "BTNEX_CANCELA", {270, 220, 120, 40}, QT_TRANSLATE_NOOP("Login", "Cancel"), "logout",
                    QT_TRANSLATE_NOOP("Login", "Login Cancels and exits the program"), CANCEL_LOGIN);
    setTabChain({name, password, ok, cancel});
}

LockWindow::LockWindow() : AccessWindow("Frm_Block", 400, 250) {
    ModalWindow* w = window_;
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0));
    w->setPalette(palette);
    const QString black = QStringLiteral("background-color: %1;").arg(rgb(0, 0, 0));

    image(w, "IMG_BLOQUEIO", {0, 0, 128, 128}, "Bloqueado", black);
    label(w, "LBL_BLOQUEADO", {120, 40, 250, 50}, translated(QT_TRANSLATE_NOOP("Login", "Blocked")),
          QStringLiteral("color: %1; %2").arg(rgb(255, 0, 0), black))
        ->setFont(verdana(26));
    label(w, "LBL_INFO", {80, 150, 350, 24}, translated(QT_TRANSLATE_NOOP("Login", "Enter your password to unlock")),
          QStringLiteral("color: %1; %2").arg(rgb(255, 255, 225), black))
        ->setFont(verdana(10));
    QLineEdit* password = textBox(w, "Txt_Pswd", {80, 170, 150, 24}, true);
    QLabel* caps = label(w, "LBL_CAPS", {80, 198, 180, 18}, translated(kCapsLockOn),
                         QStringLiteral("color: %1; %2").arg(rgb(255, 200, 0), black));
    caps->setFont(verdana(9));
    warnOfCapsLock(password, caps);
    // A refused password gives the focus back to its box, which keeps it there.
    setEnterAction(password, UNBLOCK);
    QPushButton* ok = imageButton(w, "BTNEX_OK", {270, 175, 90, 40}, "Ok", "KEYS02",
                                  QT_TRANSLATE_NOOP("Login", "Unblock the program"), UNBLOCK);
    setTabChain({password, ok});
}

bool GETUSER() {
    return loginGate([] { ROT_FORM("User", "Insert"); }, [] { ROT_LOGIN(); });
}

void ROT_LOGIN() {
    LoginWindow login;
    login.exec();
}

void BLOCK_PROGRAM() {
    LockWindow lock;
    lock.exec();
}

} // namespace reg
