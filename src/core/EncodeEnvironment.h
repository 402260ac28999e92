// What an encode run needs from the program around it: the tools, the settings it reads, where
// logs and replacement journals go, where statistics are recorded, and the queue run's encoder
// test results.
#pragma once

#include "core/EncoderChoice.h"
#include "core/PathSettings.h"

#include <QString>

#include <optional>

namespace tuk {

class EncodeStatistics;

struct EncodeEnvironment
{
    // Full paths of the tools.
    QString Ffmpeg;
    QString Ffprobe;
    // The look-up-table files of the settings; none applies no table.
    std::optional<LutFiles> Luts;
    // The folders an output path template may name.
    PathVariables Variables;
    // The settings folder: logs go to "logs", replacement journals to "replacements".
    QString SettingsDirectory;
    // Null records nothing.
    EncodeStatistics *Statistics = nullptr;
    // Lasts one queue run; shared by its encodes.
    EncoderService::EncoderTestCache *Encoders = nullptr;
    // Every log line starts with the time it was written (debug mode).
    bool StampLogLines = false;
    // An output beside its source takes the source's dates (a replacing one always does).
    bool KeepDates = true;
    // A replaced original goes to the Trash instead of being deleted.
    bool TrashOriginals = false;
    // Every task keeps the subtitles its output can carry (a task's own options may ask for
    // that too).
    bool KeepSubtitles = false;
    // Where the target-quality search encodes its samples; empty: the system's temporary folder.
    QString SampleFolder;
};

} // namespace tuk
