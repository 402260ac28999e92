// Read-only snapshot of the usage counters, for the about dialog.
#pragma once

#include <QDateTime>

#include <cstdint>

namespace tuk {

struct Usage
{
    // Install time: first creation of the settings file or the first run taken over.
    QDateTime FirstRun;
    // Program opens.
    std::int64_t Opens = 0;
    // Encode attempts.
    std::int64_t Total = 0;
    // Successful encodes.
    std::int64_t Success = 0;
    // Whole kilobytes saved.
    std::int64_t SavedKb = 0;

    bool operator==(const Usage &) const = default;
};

} // namespace tuk
