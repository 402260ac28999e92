// One-time import of the older program version's SQLite store into a new state.
#pragma once

#include "storage/AppState.h"

#include <QString>

namespace tuk {

class LegacySettingsImport
{
public:
    // Reads the database at `path`, read-only, into `state`: the statistics of usage row 1 and
    // the settings ffmpeg, ffprobe, custom1 to custom3. Fails without touching the file.
    static void Read(const QString &path, AppState &state);
};

} // namespace tuk
