// The JSON form of the persistent state: indented UTF-8, members in record order, absent
// members keeping the defaults of a new record.
#pragma once

#include "storage/AppState.h"

#include <QByteArray>

#include <optional>

namespace tuk {

class AppStateJson
{
public:
    // What a payload held. `State` is empty when the payload is JSON null; a section given as
    // JSON null is flagged, since the state cannot be used then.
    struct Result
    {
        std::optional<AppState> State;
        bool WindowNull = false;
        bool SettingsNull = false;
        bool StatisticsNull = false;
    };

    static QByteArray write(const AppState &state);
    // Throws json::TypeError for a member of the wrong type and for JSON syntax errors.
    static Result read(const QByteArray &bytes);
};

} // namespace tuk
