// The program in Brazilian Portuguese: the translators installed as the start-up installs them for
// pt_BR, and the key texts read back from the real windows (the exit question and its buttons, the
// login window's heading, captions and buttons), each against the Portuguese a clerk reads.
#include "app/Language.h"
#include "app/ORQ_KAVET.h"
#include "appdata/Settings.h"
#include "core/Kit.h"
#include "kit/QtKit.h"
#include "ui/Login.h"

#include "support/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using reg::test::child;

using namespace reg;

namespace {

// The text of a button as it reads, without the mark of its access key.
QString shown(const QString& text) {
    QString s = text;
    return s.remove(QLatin1Char('&'));
}

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installLanguage(kPortuguese)); }

    void theExitQuestionAsksInPortugueseWithSimAndNao() {
        QtKit kit;
        Kit* previous = setKit(&kit);
        QString text, title;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                buttons << shown(b->text());
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        ENDPROGAM();
        setKit(previous);
        QCOMPARE(text, QStringLiteral("Deseja encerrar o programa?"));
        QCOMPARE(title, QStringLiteral("Atenção"));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    }

    void theLoginWindowSpeaksPortuguese() {
        LoginWindow login;
        const struct {
            const char* control;
            const char* text;
        } labels[] = {
            {"TOP01", "Acesso ao Programa"},
            {"LBL_USUARIO", "Usuário (nome de acesso)"},
            {"LBL_SENHA", "Senha"},
            {"LBL_CAPS", "Caps Lock ativado"},
        };
        for (const auto& l : labels)
            QCOMPARE(child<QLabel>(login, l.control)->text(), QString::fromUtf8(l.text));
        const struct {
            const char* control;
            const char* text;
            const char* tooltip;
        } buttons[] = {
            {"BTNEX_OK", "Ok", "Confirma o acesso"},
            {"BTNEX_CANCELA", "Cancelar", "Cancela o acesso e encerra o programa"},
        };
        for (const auto& b : buttons) {
            auto* button = child<QPushButton>(login, b.control);
            QCOMPARE(button->text(), QString::fromUtf8(b.text));
            QCOMPARE(button->toolTip(), QString::fromUtf8(b.tooltip));
        }
    }
};

QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
