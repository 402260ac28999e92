// Loads qtbase_zh_CN from Qt's translation folder (Debian: qt6-translations-l10n).
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tuk::ui {

QTranslator *InstallQtTranslations(QCoreApplication &app)
{
    // Parented to the application, which owns and later destroys a translator that loads and
    // installs.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // A translator that failed to load or install is deleted at once instead of staying
        // attached to the application until exit.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace tuk::ui
