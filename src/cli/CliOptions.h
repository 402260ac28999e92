// The command line of tukpress-cli: commands, files and the run-style options, parsed and
// checked before anything runs.
#pragma once

#include "app/AfterQueue.h"
#include "core/EncodeOptions.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tuk::cli {

// Bad usage or an invalid value: the message is shown and the program exits with 2.
class UsageError : public std::runtime_error
{
public:
    explicit UsageError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// One option that changes one parameter of every task, in command-line order.
struct OptionEdit
{
    QString Option;
    std::function<void(EncodeOptions &)> Change;
};

struct LutChoice
{
    QString Path;
    std::optional<int> Strength;
};

struct CliOptions
{
    QString Command;
    QStringList Files;

    QString SettingsDir;
    QString Ffmpeg;
    QString Ffprobe;
    bool Json = false;
    bool Yes = false;
    bool Restore = false;
    // check-update: the installation to ask for instead of the settings store's.
    QString Guid;
    // run: folders are searched with their sub-folders; sources whose target exists are skipped.
    bool Recursive = false;
    bool SkipExisting = false;
    // run: outputs beside their sources take the sources' dates; none keeps the setting.
    std::optional<bool> KeepDates;
    // run: replaced originals go to the Trash (for this run).
    bool TrashOriginals = false;
    // How many tasks encode at once for this run (--jobs), overriding the setting.
    std::optional<int> Jobs;
    bool PauseOnBattery = false;

    std::optional<tuk::Preset> BuiltInPreset;
    QString UserPreset;
    QList<OptionEdit> Edits;
    std::optional<tuk::AudioMode> Audio;
    std::optional<VideoTransform> Transform;
    bool ReplaceSource = false;
    std::optional<LutChoice> Lut1;
    std::optional<LutChoice> Lut2;
    // The trial segment as typed; it is checked against the media once probed.
    std::optional<std::pair<double, double>> Trial;
    QString SavePreset;
    QString Encoder;
    // run: what happens once the queue has ended.
    std::optional<AfterQueueAction> Then;

    // Any option that changes task parameters was given.
    bool ChangesOptions() const;
};

// Options may stand before or after the command; the first other argument is the command.
// Throws UsageError.
CliOptions ParseCommandLine(const QStringList &arguments);

QString HelpText();

// The refusal of --check-frames without a replacement or without video, as the encode words it.
QString FrameCheckRefusal();

} // namespace tuk::cli
