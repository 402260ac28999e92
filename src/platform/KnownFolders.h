// The user's well-known folders, with the home folder standing in for one that cannot be found.
#pragma once

#include <QString>

namespace tuk {

class KnownFolders
{
public:
    static QString home();
    // The user's documents folder.
    static QString documents();
    // The user's videos folder.
    static QString videos();
    // Where programs keep per-user data of their own (~/.local/share).
    static QString localAppData();
};

} // namespace tuk
