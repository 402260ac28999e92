// What the user sets: tool paths, default output folders, custom path variables, look-up tables
// and the remembered quality mode.
#pragma once

#include <QString>

namespace tuk {

struct AppSettings
{
    // Paths of the tools; empty means the program's own tool folder.
    QString Ffmpeg = QStringLiteral("");
    QString Ffprobe = QStringLiteral("");
    // Folders of the output-path variables {default1} and {default2}.
    QString DefaultPath1 = QStringLiteral("");
    QString DefaultPath2 = QStringLiteral("");
    // The first-start choice of the two default folders has been made.
    bool DefaultPathsInitialized = false;
    // Values of {custom1} to {custom3}: paths or file-name fragments, kept exactly as typed.
    QString Custom1 = QStringLiteral("");
    QString Custom2 = QStringLiteral("");
    QString Custom3 = QStringLiteral("");
    // Full paths of the colour look-up tables.
    QString Lut1 = QStringLiteral("");
    QString Lut2 = QStringLiteral("");
    // Remembered quality mode: true for constant quality (CRF), false for a target bit rate.
    bool PreferCrf = false;
    // An output saved beside its source takes the source's modification date.
    bool KeepDates = true;
    // A replaced original goes to the Trash instead of being deleted.
    bool TrashOriginals = false;
    // How many tasks a queue run encodes at once; 0 lets the run decide from the cores the
    // chosen encoder leaves idle.
    int ParallelEncodes = 0;
    // Outputs keep the subtitles their container can carry.
    bool KeepSubtitles = false;
    // The remembered target-quality mode: its SSIM in stored form ("0.98"); empty when the
    // remembered mode is one of the other two.
    QString PreferTargetSsim = QStringLiteral("");
    // New tasks leave a file alone whose predicted saving is below this percent (0: never).
    int MinSaving = 0;
    // The queue waits between tasks while the machine runs on its battery.
    bool PauseOnBattery = false;

    bool operator==(const AppSettings &) const = default;

    // Chooses the two default output folders once, from the user's folders; true when it
    // changed the settings.
    bool InitializeDefaultPaths();
    // The same with the documents folder and the folder that receives the second default
    // output folder given.
    bool InitializeDefaultPaths(const QString &documentsFolder, const QString &outputRoot);
};

} // namespace tuk
