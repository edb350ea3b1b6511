#include "ui/ExportWindow.h"

#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "kit/Pictures.h"
#include "kit/Progress.h"
#include "kit/Text.h"
#include "logic/ListExport.h"
#include "util/Rotinas.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace reg {

namespace {

constexpr const char* kTitle = "Export the List";

// The options of "Win_Export"; none when the user left it.
std::optional<CsvOptions> askOptions() {
    ModalWindow window(QStringLiteral("Win_Export"));
    window.setWindowTitle(QString::fromUtf8(kTitle));
    window.setWindowIcon(pictureIcon(QStringLiteral("Exportar")));
    window.setFixedClientSize(560, 230);

    auto* between = new QLabel(QStringLiteral("Between the fields:"), &window);
    between->setGeometry(20, 16, 520, 24);
    // A spreadsheet set to Portuguese reads semicolons and decimal commas: the office's own.
    auto* semicolon =
        new QRadioButton(QStringLiteral("&Semicolon ( ; ), with decimal commas: spreadsheets in Portuguese"), &window);
    semicolon->setObjectName(QStringLiteral("Opt_Semicolon"));
    semicolon->setGeometry(36, 44, 504, 26);
    semicolon->setChecked(true);
    auto* comma = new QRadioButton(QStringLiteral("&Comma ( , ), with decimal points"), &window);
    comma->setObjectName(QStringLiteral("Opt_Comma"));
    comma->setGeometry(36, 74, 504, 26);
    auto* bom = new QCheckBox(QStringLiteral("&Mark the file as UTF-8, so that a spreadsheet reads the accents right"),
                              &window);
    bom->setObjectName(QStringLiteral("Chk_Bom"));
    bom->setGeometry(20, 116, 520, 26);
    bom->setChecked(true);

    auto* go = new QPushButton(pictureIcon(QStringLiteral("Exportar")), QStringLiteral("&Export…"), &window);
    go->setObjectName(QStringLiteral("Btn_Export"));
    go->setGeometry(330, 172, 100, 36);
    go->setDefault(true);
    auto* cancel = new QPushButton(pictureIcon(QStringLiteral("Cancela")), QStringLiteral("Cancel"), &window);
    cancel->setObjectName(QStringLiteral("Btn_Close"));
    cancel->setGeometry(440, 172, 100, 36);

    std::optional<CsvOptions> chosen;
    QObject::connect(go, &QPushButton::clicked, &window, [&] {
        chosen = CsvOptions{comma->isChecked() ? ',' : ';', bom->isChecked()};
        window.release();
    });
    window.setCancelButton(cancel);
    setTabChain({semicolon, comma, bom, go, cancel});
    window.run();
    return chosen;
}

} // namespace

void exportBrowse(const BrowseState& s) {
    const std::optional<CsvOptions> options = askOptions();
    if (!options)
        return;
    const QString name = qs(s.cTitle).replace(u'/', u'-') + QStringLiteral(".csv");
    QString path = QFileDialog::getSaveFileName(activeWindowForMessages(), QStringLiteral("Export the List To"),
                                                QDir::home().filePath(name), QStringLiteral("CSV files (*.csv)"),
                                                nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    ExportResult result;
    {
        ProgressWindow progress(QString::fromUtf8(kTitle), QStringLiteral("Writing the list…"), true);
        result = exportList(s, ss(path), *options, [&](std::size_t done, std::size_t total) {
            return progress.update(total ? double(done) / double(total) : 1.0);
        });
    }
    if (result == ExportResult::Done)
        msgInfo("The list was exported to\n" + ss(path) + "\n(" +
                    ZNTRIM(Number{double(s._ARETURN_SQL.size()), 0}, {}, "row") + ").",
                kTitle);
    else if (result == ExportResult::Cancelled)
        msgInfo("The export was cancelled. Nothing was written.", kTitle);
}

} // namespace reg
