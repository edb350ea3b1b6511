// The login, lock and new password windows: every control named and placed to the pixel, with its
// font and colours, and bound to the actions of logic/LoginLogic. No window has a close box, and
// neither Alt+F4 nor any other close request of the window system closes one. While a name must wait
// after wrong passwords, the login and the lock say how long and their Ok is disabled; the lock
// stands on a cover over every screen (ui/LockCover).
#include "ui/Login.h"

#include "appdata/Passwords.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/Pictures.h"
#include "kit/QtKit.h"
#include "kit/Widgets.h"
#include "logic/LoginLogic.h"
#include "logic/LoginThrottle.h"
#include "ui/LockCover.h"
#include "ui/Rot_Form.h"
#include "util/Rotinas.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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

// A box of the access windows: a name takes ten characters, as the user form takes them; a masked
// one a password, as long as the rule allows. An emoji counts as one.
// The "Caps Lock is on" warning under password boxes, in its colours.
void capsWarning(QWidget* parent, QRect at, const QString& style, std::initializer_list<QLineEdit*> boxes) {
    QLabel* caps = label(parent, "LBL_CAPS", at, translated(kCapsLockOn), style);
    caps->setFont(verdana(9));
    for (QLineEdit* box : boxes)
        warnOfCapsLock(box, caps);
}

QLineEdit* textBox(QWidget* parent, const char* name, QRect at, bool masked, const QString& style = {}) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(at);
    const int chars = masked ? kPasswordMaxChars : 10;
    box->setMaxLength(TextValidator::unitsFor(chars));
    box->setValidator(new TextValidator(chars, TextValidator::Case::Keep, box));
    if (masked)
        box->setEchoMode(QLineEdit::Password);
    setOwnStyle(box, style);
    return box;
}

// The note "Too many wrong passwords. Try again in 20 seconds.", shown only while the name that
// `name` gives must wait; Ok is disabled as long. It follows the clock of logic/LoginThrottle a few
// times a second, and at once after each click on Ok; gives what brings it up to date, for the
// window's other ways of trying.
std::function<void()> followWait(ModalWindow* w, QPushButton* ok, QLabel* note, std::function<std::string()> name) {
    note->setWordWrap(true);
    note->hide();
    auto update = [ok, note, name = std::move(name)] {
        const std::chrono::seconds wait = loginWait(name());
        const bool waiting = wait.count() > 0;
        if (waiting)
            note->setText(qs(loginWaitText(wait)));
        note->setVisible(waiting);
        ok->setEnabled(!waiting);
    };
    auto* timer = new QTimer(w);
    timer->setObjectName(QStringLiteral("Tmr_Wait"));
    QObject::connect(timer, &QTimer::timeout, w, update);
    QObject::connect(ok, &QPushButton::clicked, w, update);
    timer->start(200);
    update();
    return update;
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
    capsWarning(w, {190, 196, 200, 18}, QStringLiteral("color: %1;").arg(rgb(200, 0, 0)), {password});
    QPushButton* ok = imageButton(w, "BTNEX_OK", {170, 220, 90, 40}, "Ok", "KEYS02",
                                  QT_TRANSLATE_NOOP("Login", "Confirms Login"), CONFIRM_LOGIN);
    QPushButton* cancel =
        imageButton(w, "BTNEX_CANCELA", {270, 220, 120, 40}, QT_TRANSLATE_NOOP("Login", "Cancel"), "logout",
                    QT_TRANSLATE_NOOP("Login", "Login Cancels and exits the program"), CANCEL_LOGIN);
    QLabel* wait =
        label(w, "LBL_WAIT", {165, 263, 232, 36}, QString(), QStringLiteral("color: %1;").arg(rgb(200, 0, 0)));
    wait->setFont(verdana(8));
    // Each name waits on its own: the note follows the name typed.
    QObject::connect(name, &QLineEdit::textChanged, w, followWait(w, ok, wait, [name] { return ss(name->text()); }));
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
    capsWarning(w, {80, 198, 180, 18}, QStringLiteral("color: %1; %2").arg(rgb(255, 200, 0), black), {password});
    QPushButton* ok = imageButton(w, "BTNEX_OK", {270, 175, 90, 40}, "Ok", "KEYS02",
                                  QT_TRANSLATE_NOOP("Login", "Unblock the program"), UNBLOCK);
    QLabel* wait = label(w, "LBL_WAIT", {10, 218, 380, 30}, QString(),
                         QStringLiteral("color: %1; %2").arg(rgb(255, 200, 0), black), Qt::AlignHCenter);
    wait->setFont(verdana(8));
    const std::function<void()> followed = followWait(w, ok, wait, [] { return _CURRENTUSER_; });
    // A refused password gives the focus back to its box, which keeps it there. Enter tries too, and
    // is told the wait while there is one.
    setEnterAction(password, [followed] {
        UNBLOCK();
        followed();
    });
    setTabChain({password, ok});
}

NewPasswordWindow::NewPasswordWindow() : AccessWindow("Win_NewPassword", 420, 230) {
    ModalWindow* w = window_;
    const QString green = QStringLiteral("color: %1;").arg(rgb(0, 94, 47));
    const QString blackText = QStringLiteral("color: %1;").arg(rgb(0, 0, 0));
    const QString whiteBox = QStringLiteral("background-color: %1;").arg(rgb(255, 255, 255));

    label(w, "LBL_TITLE", {20, 12, 380, 26}, translated(QT_TRANSLATE_NOOP("Login", "Choose a new password")), green)
        ->setFont(verdana(12));
    QLabel* why = label(w, "LBL_WHY", {20, 40, 380, 34},
                        translated(QT_TRANSLATE_NOOP("Login", "Your password is older than the rule for passwords: "
                                                              "choose a new one to go on.")),
                        blackText);
    why->setFont(verdana(8));
    why->setWordWrap(true);
    QLabel* rule =
        label(w, "LBL_RULE", {20, 74, 380, 20}, QCoreApplication::translate(kMessageContext, kPasswordRuleText), green);
    rule->setFont(verdana(8));
    rule->setWordWrap(true);
    label(w, "LBL_NEW", {20, 98, 250, 20}, translated(QT_TRANSLATE_NOOP("Login", "New password")), blackText)
        ->setFont(verdana(9));
    QLineEdit* typed = textBox(w, "Txt_New", {20, 118, 250, 24}, true, whiteBox);
    label(w, "LBL_CONFIRM", {20, 148, 250, 20}, translated(QT_TRANSLATE_NOOP("Login", "Type it again")), blackText)
        ->setFont(verdana(9));
    QLineEdit* confirmed = textBox(w, "Txt_Confirm", {20, 168, 250, 24}, true, whiteBox);
    capsWarning(w, {20, 196, 250, 18}, QStringLiteral("color: %1;").arg(rgb(200, 0, 0)), {typed, confirmed});
    QPushButton* ok = imageButton(w, "BTNEX_OK", {290, 112, 110, 40}, "Ok", "KEYS02",
                                  QT_TRANSLATE_NOOP("Login", "Saves the new password"), CONFIRM_NEW_PASSWORD);
    QPushButton* cancel =
        imageButton(w, "BTNEX_CANCELA", {290, 162, 110, 40}, QT_TRANSLATE_NOOP("Login", "Cancel"), "logout",
                    QT_TRANSLATE_NOOP("Login", "Exits the program without a new password"), CANCEL_NEW_PASSWORD);
    setTabChain({typed, confirmed, ok, cancel});
}

bool GETUSER() {
    return loginGate([] { ROT_FORM("User", "Insert"); }, [] { ROT_LOGIN(); });
}

void ROT_LOGIN() {
    {
        LoginWindow login;
        login.exec();
    }
    if (newPasswordDue()) {
        NewPasswordWindow change;
        change.exec();
    }
}

void BLOCK_PROGRAM() {
    // The cover first, then the lock over it; the lock goes first and the cover after it, giving
    // the focus back where it was.
    const LockCover cover;
    LockWindow lock;
    cover.keepAbove(lock.window(), lock.window()->findChild<QLineEdit*>(QStringLiteral("Txt_Pswd")));
    lock.exec();
}

} // namespace reg
