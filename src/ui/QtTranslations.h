// Qt's own texts (the standard dialogs' "Open"/"Cancel", a text box's context menu) in the
// interface's language, from the translations the system ships with Qt.
#pragma once

class QCoreApplication;
class QTranslator;

namespace tuk::ui {

// Installs Qt's Simplified Chinese translation on the application and returns it (owned by the
// application), or null where the system has none: Qt's texts then stay English.
QTranslator *InstallQtTranslations(QCoreApplication &app);

} // namespace tuk::ui
