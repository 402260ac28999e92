/*
 * Picks the interface language once and installs one matching translator. A forced value from
 * TUKPRESS_LANG wins. Otherwise the first language the user reads decides. The no-argument chooser
 * gathers the environment and the system locale for the testable two-argument one.
 * InstallInterfaceLanguage then loads Qt's Chinese texts or the program's English ones.
 */
#include "app/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tuk::app {

namespace {

// The translator is parented to the application, but it is deleted when loading or installing
// fails, so a null result means nothing stays installed.
QTranslator *Install(QCoreApplication &app, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace

InterfaceLanguage ChooseInterfaceLanguage(const QString &forced, const QLocale &system)
{
    // The forced value is trimmed and lower-cased, so " ZH " forces Chinese; any other value falls
    // through to the locale.
    const QString wanted = forced.trimmed().toLower();
    if (wanted == QStringLiteral("zh"))
        return InterfaceLanguage::Chinese;
    if (wanted == QStringLiteral("en"))
        return InterfaceLanguage::English;
    // The first of the languages the user reads (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG), not
    // the locale's number and date formats.
    const QStringList languages = system.uiLanguages();
    // An empty language list falls back to the system locale itself.
    const QLocale reads = languages.isEmpty() ? system : QLocale(languages.first());
    return reads.language() == QLocale::Chinese ? InterfaceLanguage::Chinese
                                                : InterfaceLanguage::English;
}

InterfaceLanguage ChooseInterfaceLanguage()
{
    return ChooseInterfaceLanguage(qEnvironmentVariable("TUKPRESS_LANG"), QLocale::system());
}

QList<QTranslator *> InstallInterfaceLanguage(QCoreApplication &app, InterfaceLanguage language)
{
    QTranslator *installed = language == InterfaceLanguage::Chinese
        ? Install(app, QStringLiteral("qtbase_zh_CN"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        : Install(app, QStringLiteral("tukpress_en"), QStringLiteral(":/i18n"));
    // The list is empty when the translation file could not be loaded or installed.
    return installed ? QList<QTranslator *> {installed} : QList<QTranslator *> {};
}

} // namespace tuk::app
