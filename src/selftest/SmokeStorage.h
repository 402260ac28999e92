// The self-test's checks of what the program keeps on disk: the user preset round trip, the
// log folder's limit, the one-time import of the older store, the restored window geometry,
// and the statistics after the encode.
#pragma once

#include "storage/UserPresetFile.h"
#include "storage/WindowSettings.h"

#include <QString>

namespace tuk::selftest {

class SmokeRun;

class SmokeStorage
{
public:
    // The name of the preset the self-test saves, applies and saves again on every run.
    static QString PresetName() { return QStringLiteral("自检预设 H264 CRF29"); }

    explicit SmokeStorage(SmokeRun &run);

    // Saves the test preset (software H.264, quality 29, the "preset_{name}.{f}" template),
    // reloads the list and checks it came back; the preset as loaded.
    LoadedUserPreset SaveTestPreset();
    // Eleven old logs "old-00.log" … "old-10.log", 30 … 20 minutes old.
    void FillOldLogs();
    // Imports "legacy-fixture.sqlite", when there is one, into a fresh store on "migration-data"
    // and checks what it brought.
    void CheckLegacyFixture();
    // When the window was restored from an earlier run, it has that run's size and position.
    void CheckRestoredGeometry(const WindowSettings &stored);
    // At least one attempt and one success counted, and exactly 10 logs left.
    void CheckStatisticsAndLogs();

private:
    QString LogFolder() const;

    SmokeRun &m_run;
};

} // namespace tuk::selftest
