#include "ui/SettingsWindow.h"

#include "appdata/Roles.h"
#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/Pictures.h"
#include "kit/QtKit.h"
#include "kit/Toolbars.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace reg {

namespace {

// The window's texts are translated under this context (lupdate reads it as a literal at each
// place a text is marked).
const char* const kContext = "Settings";

QString translated(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

QLabel* caption(const QString& text, QWidget* parent, int y) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps Qt from guessing that a caption with markup-like characters is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(20, y, 390, 26);
    return label;
}

QLabel* note(const QString& text, const char* name, QWidget* parent, int y) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setGeometry(20, y, 520, 40);
    return label;
}

// The languages offered, each named in itself so that a clerk who cannot read the one shown finds
// their own; the names are never translated.
struct LanguageChoice {
    const char* code;
    const char* name;
};
constexpr LanguageChoice kLanguages[] = {{kPortuguese, "Português (Brasil)"}, {kEnglish, "English"}};

} // namespace

std::optional<ProgramSettings> openSettings(QSize largest) {
    if (!allowedOrTold(Command::Settings))
        return std::nullopt;
    const ProgramSettings stored = readSettings(settingsFile());
    ModalWindow window(QStringLiteral("Win_Settings"));
    window.setWindowTitle(translated(QT_TRANSLATE_NOOP("Settings", "Settings")));
    window.setWindowIcon(pictureIcon(QStringLiteral("Ajustes")));
    // Each choice on its row with its note, top to bottom, the buttons closing the window below.
    window.setFixedClientSize(560, 270);

    caption(
        translated(QT_TRANSLATE_NOOP("Settings", "Minutes without use before the program locks itself (0: never):")),
        &window, 20);
    auto* minutes = new QSpinBox(&window);
    minutes->setObjectName(QStringLiteral("Spn_IdleLock"));
    minutes->setRange(0, kMaxIdleMinutes);
    minutes->setValue(stored.idleLockMinutes);
    minutes->setGeometry(430, 20, 110, 26);

    caption(translated(QT_TRANSLATE_NOOP("Settings", "Size of the text and windows:")), &window, 60);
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

    note(translated(QT_TRANSLATE_NOOP("Settings", "A new size shows the next time the program starts. Sizes too "
                                                  "large for this screen are not offered.")),
         "Lbl_SizeNote", &window, 96);

    auto* save = new QPushButton(pictureIcon(QStringLiteral("Grava")),
                                 translated(QT_TRANSLATE_NOOP("Settings", "Save")), &window);
    save->setObjectName(QStringLiteral("Btn_Save"));
    save->setGeometry(330, 220, 100, 36);
    auto* cancel = new QPushButton(pictureIcon(QStringLiteral("Cancela")),
                                   translated(QT_TRANSLATE_NOOP("Settings", "Cancel")), &window);
    cancel->setObjectName(QStringLiteral("Btn_Close"));
    cancel->setGeometry(440, 220, 100, 36);

    QLabel* languageCaption =
        caption(translated(QT_TRANSLATE_NOOP("Settings", "&Language of the program:")), &window, 146);
    languageCaption->setTextFormat(Qt::AutoText); // a plain-text label shows its & as it is
    languageCaption->setObjectName(QStringLiteral("Lbl_Language"));
    auto* language = new QComboBox(&window);
    language->setObjectName(QStringLiteral("Cmb_Language"));
    // What the file says, else the language spoken now (chosen by the system's locale or the
    // command line).
    const std::string shown = stored.language.empty() ? spokenLanguage() : stored.language;
    for (const LanguageChoice& l : kLanguages) {
        language->addItem(QString::fromUtf8(l.name), QString::fromLatin1(l.code));
        if (shown == l.code)
            language->setCurrentIndex(language->count() - 1);
    }
    // As wide as its longest name, its right edge with the boxes above.
    const int languageWidth = std::max(110, language->sizeHint().width());
    language->setGeometry(540 - languageWidth, 146, languageWidth, 26);
    languageCaption->setBuddy(language);
    note(translated(QT_TRANSLATE_NOOP("Settings", "A new language shows the next time the program starts.")),
         "Lbl_LanguageNote", &window, 178);

    std::optional<ProgramSettings> saved;
    QObject::connect(save, &QPushButton::clicked, &window, [&] {
        minutes->interpretText(); // a number typed and not yet confirmed counts
        ProgramSettings chosen = stored;
        chosen.idleLockMinutes = minutes->value();
        chosen.interfaceSize = size->currentData().toInt();
        // The language the system chose is written only once someone chooses another: until
        // then the system's locale keeps deciding at each start.
        const std::string picked = ss(language->currentData().toString());
        if (!stored.language.empty() || picked != spokenLanguage())
            chosen.language = picked;
        if (const std::string why = writeSettings(settingsFile(), chosen); !why.empty()) {
            msgStop(why, REG_TR_NOOP("Messages", "Settings"));
            return;
        }
        saved = chosen;
        window.release();
    });
    window.setCancelButton(cancel);
    // Tab goes down the window as it reads.
    setTabChain({minutes, size, language, save, cancel});
    minutes->selectAll();
    window.run();
    return saved;
}

} // namespace reg
