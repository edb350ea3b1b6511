#include "ui/SettingsWindow.h"

#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/Pictures.h"
#include "kit/QtKit.h"
#include "kit/Toolbars.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace reg {

namespace {

QLabel* caption(const QString& text, QWidget* parent, int y) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(20, y, 390, 26);
    return label;
}

} // namespace

std::optional<ProgramSettings> openSettings(QSize largest) {
    const ProgramSettings stored = readSettings(settingsFile());
    ModalWindow window(QStringLiteral("Win_Settings"));
    window.setWindowTitle(QStringLiteral("Settings"));
    window.setWindowIcon(pictureIcon(QStringLiteral("Ajustes")));
    window.setFixedClientSize(560, 210);

    caption(QStringLiteral("Minutes without use before the program locks itself (0: never):"), &window, 20);
    auto* minutes = new QSpinBox(&window);
    minutes->setObjectName(QStringLiteral("Spn_IdleLock"));
    minutes->setRange(0, kMaxIdleMinutes);
    minutes->setValue(stored.idleLockMinutes);
    minutes->setGeometry(430, 20, 110, 26);

    caption(QStringLiteral("Size of the text and windows:"), &window, 60);
    auto* size = new QComboBox(&window);
    size->setObjectName(QStringLiteral("Cmb_Size"));
    const QSize desktop = desktopSize();
    for (int s : kInterfaceSizes) {
        if (s != 100 && (largest.width() * s > desktop.width() * 100 || largest.height() * s > desktop.height() * 100))
            continue;
        size->addItem(QStringLiteral("%1 %").arg(s), s);
        if (s == stored.interfaceSize)
            size->setCurrentIndex(size->count() - 1);
    }
    size->setGeometry(430, 60, 110, 26);

    auto* note = new QLabel(QStringLiteral("A new size shows the next time the program starts. Sizes too large for "
                                           "this screen are not offered."),
                            &window);
    note->setObjectName(QStringLiteral("Lbl_SizeNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setGeometry(20, 96, 520, 40);

    auto* save = new QPushButton(pictureIcon(QStringLiteral("Grava")), QStringLiteral("Save"), &window);
    save->setObjectName(QStringLiteral("Btn_Save"));
    save->setGeometry(330, 150, 100, 36);
    auto* cancel = new QPushButton(pictureIcon(QStringLiteral("Cancela")), QStringLiteral("Cancel"), &window);
    cancel->setObjectName(QStringLiteral("Btn_Close"));
    cancel->setGeometry(440, 150, 100, 36);

    std::optional<ProgramSettings> saved;
    QObject::connect(save, &QPushButton::clicked, &window, [&] {
        minutes->interpretText(); // a number typed and not yet confirmed counts
        ProgramSettings chosen = stored;
        chosen.idleLockMinutes = minutes->value();
        chosen.interfaceSize = size->currentData().toInt();
        if (const std::string why = writeSettings(settingsFile(), chosen); !why.empty()) {
            msgStop(why, "Settings");
            return;
        }
        saved = chosen;
        window.release();
    });
    window.setCancelButton(cancel);
    setTabChain({minutes, size, save, cancel});
    minutes->selectAll();
    window.run();
    return saved;
}

} // namespace reg
