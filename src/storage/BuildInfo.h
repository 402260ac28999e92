// The build date shown in the about dialog.
#pragma once

#include <QString>

namespace tuk {

class BuildInfo
{
public:
    // The program's build time as a local date "yyyy-MM-dd", or "未知".
    static QString Date();
    // The same for a given UTC time stamp text such as "2026-09-07T13:01:50Z".
    static QString DateOf(const QString &timestamp);
};

} // namespace tuk
