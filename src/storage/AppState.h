// The whole persistent state kept in the settings file.
#pragma once

#include "storage/AppSettings.h"
#include "storage/StatisticsSettings.h"
#include "storage/WindowSettings.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace tuk {

struct AppState
{
    // A new state: a fresh installation identifier, first and last run now.
    AppState();

    // Format number of this record; only 1 is accepted when reading.
    std::int32_t Schema = 1;
    // First start on this installation (or the one taken over from the older store); an
    // invalid QDateTime is the unset zero date.
    QDateTime FirstRun;
    // Last program open or exit.
    QDateTime LastRun;
    // Program opens.
    std::int64_t RunCount = 0;
    // Installation identifier sent to the web service.
    QString GUID;
    WindowSettings Window;
    AppSettings Settings;
    StatisticsSettings Statistics;
    // Full path of the older store imported at the first start; null when none was.
    QString LegacyDatabase;

    bool operator==(const AppState &) const = default;
};

} // namespace tuk
