// The interface's language: Chinese (the source texts) or English (translations/tukpress_en.ts),
// chosen once at start for both programs.
#pragma once

#include <QList>
#include <QString>

class QCoreApplication;
class QLocale;
class QTranslator;

namespace tuk::app {

enum class InterfaceLanguage { Chinese, English };

// TUKPRESS_LANG=zh|en forces one; otherwise Chinese when the locale's first interface language is
// Chinese (any script or region), English for every other.
InterfaceLanguage ChooseInterfaceLanguage(const QString &forced, const QLocale &system);
// The same, from the environment and QLocale::system().
InterfaceLanguage ChooseInterfaceLanguage();

// Installs the program's translation for English, or Qt's own Simplified Chinese (standard
// dialogs, a text box's menu) for Chinese, and returns what it installed (owned by the
// application). Qt's own texts are English already; without qt6-translations-l10n they stay so.
QList<QTranslator *> InstallInterfaceLanguage(QCoreApplication &app, InterfaceLanguage language);

} // namespace tuk::app
