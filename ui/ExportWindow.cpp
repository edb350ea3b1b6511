/*
 * Takes a browse's list from a choice of options to a written CSV file. The entry point runs three
 * steps in order, the options window, the save dialog and the writing under a progress window, and
 * leaving either of the first two ends it before anything is written. The options travel as an
 * optional CsvOptions, empty when the window was left without exporting. The browse state is only
 * read here: its fields and headers decide whether sensitive data is offered, its title suggests
 * the file name and its result rows give the count in the closing message.
 */
#include "ui/ExportWindow.h"

#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "kit/Pictures.h"
#include "kit/Progress.h"
#include "kit/Text.h"
#include "logic/ListExport.h"
#include "util/Rotinas.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace reg {

namespace {

// The export's own words are translated under this context; the message boxes' under theirs.
constexpr const char* kTitle = QT_TRANSLATE_NOOP("Export", "Export the List");

// QT_TRANSLATE_NOOP only marks a literal for the translation tools and the lookup happens here, so
// the context in each macro must stay "Export" or the text is shown untranslated.
QString exportText(const char* text) {
    return QCoreApplication::translate("Export", text);
}

// The captions of the list's sensitive columns, as shown, one after another; "" for none.
QString sensitiveCaptions(const BrowseState& s) {
    QStringList captions;
    // Fields and headers are parallel by index; stopping at the shorter of the two keeps both
    // subscripts in range.
    for (std::size_t c = 0; c < s._AGRIDFIELDS.size() && c < s.aHeaders.size(); ++c)
        if (s._AGRIDFIELDS[c].lSensitive)
            captions << qs(dictionaryText(s.aHeaders[c]));
    return captions.join(QStringLiteral(", "));
}

// The options of "Win_Export" for the list `s`; none when the user left it. A list with sensitive
// columns offers them, unticked.
std::optional<CsvOptions> askOptions(const BrowseState& s) {
    ModalWindow window(QStringLiteral("Win_Export"));
    window.setWindowTitle(exportText(kTitle));
    window.setWindowIcon(pictureIcon(QStringLiteral("Exportar")));
    const QString sensitive = sensitiveCaptions(s);
    // Added to the window's height and to the buttons' top: without the row the buttons sit at 172
    // in a height of 230, with it at 206 in 264.
    const int below = sensitive.isEmpty() ? 0 : 34; // the sensitive data's row
    window.setFixedClientSize(560, 230 + below);

    auto* between = new QLabel(exportText(QT_TRANSLATE_NOOP("Export", "Between the fields:")), &window);
    between->setGeometry(20, 16, 520, 24);
    // A spreadsheet set to Portuguese reads semicolons and decimal commas: the office's own.
    auto* semicolon = new QRadioButton(
        exportText(QT_TRANSLATE_NOOP("Export", "&Semicolon ( ; ), with decimal commas: spreadsheets in Portuguese")),
        &window);
    semicolon->setObjectName(QStringLiteral("Opt_Semicolon"));
    semicolon->setGeometry(36, 44, 504, 26);
    semicolon->setChecked(true);
    auto* comma =
        new QRadioButton(exportText(QT_TRANSLATE_NOOP("Export", "&Comma ( , ), with decimal points")), &window);
    comma->setObjectName(QStringLiteral("Opt_Comma"));
    comma->setGeometry(36, 74, 504, 26);
    auto* bom = new QCheckBox(exportText(QT_TRANSLATE_NOOP(
                                  "Export", "&Mark the file as UTF-8, so that a spreadsheet reads the accents right")),
                              &window);
    bom->setObjectName(QStringLiteral("Chk_Bom"));
    bom->setGeometry(20, 116, 520, 26);
    bom->setChecked(true);
    // Stays null when the list has no sensitive column, so every later use tests it first.
    QCheckBox* withSensitive = nullptr;
    if (!sensitive.isEmpty()) {
        withSensitive = new QCheckBox(
            exportText(QT_TRANSLATE_NOOP("Export", "&Include sensitive data: %1")).arg(sensitive), &window);
        withSensitive->setObjectName(QStringLiteral("Chk_Sensitive"));
        withSensitive->setToolTip(
            exportText(QT_TRANSLATE_NOOP("Export", "Health data, left out unless it is needed where the list goes")));
        withSensitive->setGeometry(20, 150, 520, 26);
    }

    auto* go = new QPushButton(pictureIcon(QStringLiteral("Exportar")),
                               exportText(QT_TRANSLATE_NOOP("Export", "&Export…")), &window);
    go->setObjectName(QStringLiteral("Btn_Export"));
    go->setGeometry(330, 172 + below, 100, 36);
    go->setDefault(true);
    auto* cancel = new QPushButton(pictureIcon(QStringLiteral("Cancela")),
                                   exportText(QT_TRANSLATE_NOOP("Export", "Cancel")), &window);
    cancel->setObjectName(QStringLiteral("Btn_Close"));
    cancel->setGeometry(440, 172 + below, 100, 36);

    std::optional<CsvOptions> chosen;
    // The lambda holds references to this function's locals, which is sound because run() below
    // keeps them alive while the window is up. Only this click fills the result, so leaving any
    // other way returns an empty optional.
    QObject::connect(go, &QPushButton::clicked, &window, [&] {
        chosen =
            CsvOptions{comma->isChecked() ? ',' : ';', bom->isChecked(), withSensitive && withSensitive->isChecked()};
        window.release();
    });
    window.setCancelButton(cancel);
    if (withSensitive)
        setTabChain({semicolon, comma, bom, withSensitive, go, cancel});
    else
        setTabChain({semicolon, comma, bom, go, cancel});
    window.run();
    return chosen;
}

} // namespace

void exportBrowse(const BrowseState& s) {
    const std::optional<CsvOptions> options = askOptions(s);
    if (!options)
        return;
    // A slash in the title would be taken for a folder in the suggested path: "A/B" becomes
    // "A-B.csv".
    const QString name = qs(dictionaryText(s.cTitle)).replace(u'/', u'-') + QStringLiteral(".csv");
    QString path = QFileDialog::getSaveFileName(
        activeWindowForMessages(), exportText(QT_TRANSLATE_NOOP("Export", "Export the List To")),
        QDir::home().filePath(name), exportText(QT_TRANSLATE_NOOP("Export", "CSV files (*.csv)")), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    // Only a name without any suffix is completed: "members" becomes "members.csv", while
    // "members.txt" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    ExportResult result;
    {
        // The inner block destroys the progress window before a closing message is shown. The
        // callback hands update()'s answer back to the export, and a total of zero counts as
        // complete, avoiding a division by zero.
        ProgressWindow progress(exportText(kTitle), exportText(QT_TRANSLATE_NOOP("Export", "Writing the list…")), true);
        result = exportList(s, ss(path), *options, [&](std::size_t done, std::size_t total) {
            return progress.update(total ? double(done) / double(total) : 1.0);
        });
    }
    const std::string title = ss(exportText(kTitle));
    if (result == ExportResult::Done) {
        // "5 rows", its word as the printed list says it.
        std::string rows = ZNTRIM(Number{double(s._ARETURN_SQL.size()), 0}, {}, "row");
        // Only the word after the last space is translated: "5 rows" splits into "5 " and "rows".
        // Text without a space is left whole.
        if (const std::size_t space = rows.rfind(' '); space != std::string::npos)
            rows = rows.substr(0, space + 1) + kit().translate("Printing", rows.substr(space + 1));
        msgInfo(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The list was exported to\n%1\n(%2)."),
                               {ss(path), rows}),
                title);
    } else if (result == ExportResult::Cancelled)
        msgInfo(REG_TR_NOOP("Messages", "The export was cancelled. Nothing was written."), title);
}

} // namespace reg
