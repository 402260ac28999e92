// The settings dialog: tool paths, default output folders, custom path variables, default
// look-up tables and what outputs and replacements keep, saved through the caller's store.
#pragma once

#include "storage/AppSettings.h"
#include "ui/Dialog.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tuk::ui {

class SettingsDialog : public Dialog
{
    Q_OBJECT

public:
    // Writes the settings; throws TukError when they cannot be saved.
    using SaveFunction = std::function<void(const AppSettings &)>;

    enum Answer { Saved = 1, Cancelled, Failed };

    SettingsDialog(QWidget *owner, const AppSettings &current, const QString &settingsFilePath,
                   SaveFunction save);

    // The settings written by the last successful save.
    const std::optional<AppSettings> &SavedSettings() const { return m_saved; }
    // A failure other than the store's own, handed on to the caller.
    std::exception_ptr Failure() const { return m_failure; }

private:
    // What the boxes hold, as it would be saved. Throws TukError for a count that is no number.
    AppSettings Entered() const;
    QLineEdit *Box(const QString &name, const QString &label, const QString &value,
                   const QString &placeholder);
    QWidget *Section(const QString &title, const QString &toolTip,
                     const QList<QPair<QString, QLineEdit *>> &rows);
    QWidget *TemplateHelp();
    QCheckBox *Switch(const QString &name, const QString &text, bool checked);
    void Save();

    AppSettings m_current;
    SaveFunction m_save;
    std::optional<AppSettings> m_saved;
    std::exception_ptr m_failure;
    QLineEdit *m_ffmpeg = nullptr;
    QLineEdit *m_ffprobe = nullptr;
    QLineEdit *m_default1 = nullptr;
    QLineEdit *m_default2 = nullptr;
    QLineEdit *m_custom1 = nullptr;
    QLineEdit *m_custom2 = nullptr;
    QLineEdit *m_custom3 = nullptr;
    QLineEdit *m_lut1 = nullptr;
    QLineEdit *m_lut2 = nullptr;
    QLineEdit *m_parallel = nullptr;
    QCheckBox *m_keepDates = nullptr;
    QCheckBox *m_keepSubtitles = nullptr;
    QCheckBox *m_trashOriginals = nullptr;
    QCheckBox *m_pauseOnBattery = nullptr;
    QLabel *m_error = nullptr;
};

// Shows the settings dialog; completes with the saved settings, or nothing when it was closed
// without saving. A save that fails with TukError keeps the dialog open with the message.
QCoro::Task<std::optional<AppSettings>>
ShowSettingsAsync(QWidget *owner, AppSettings current, QString settingsFilePath,
                  std::function<void(const AppSettings &)> save);

} // namespace tuk::ui
