#include "app/Language.h"

#include "appdata/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cassert>

namespace reg {

std::string systemLocaleName() {
    return QLocale::system().name().toStdString();
}

bool installLanguage(const std::string& language) {
    assert(QCoreApplication::instance());
    if (language != kPortuguese)
        return true;
    setSpokenLanguage(kPortuguese);
    // Qt's own widgets and every QLocale-formatted name (months, weekdays) follow the program's
    // language; English keeps the C locale it always had. Dates stay dd/mm/yyyy either way: the
    // program writes and reads them itself, never through the locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Parented to the application, so that they last as long as it does.
    auto* program = new QTranslator(QCoreApplication::instance());
    auto* qt = new QTranslator(QCoreApplication::instance());
    const bool programLoaded = program->load(QStringLiteral(":/i18n/associates_pt_BR.qm"));
    const bool qtLoaded = qt->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (programLoaded)
        QCoreApplication::installTranslator(program);
    if (qtLoaded)
        QCoreApplication::installTranslator(qt);
    return programLoaded && qtLoaded;
}

} // namespace reg
