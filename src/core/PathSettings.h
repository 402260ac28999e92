// The folder values an output path template may name, filled by the application from the user
// settings and the platform's known folders.
#pragma once

#include <QString>

namespace tuk {

struct PathVariables
{
    QString DefaultPath1;
    QString DefaultPath2;
    // Kept exactly as typed: a custom value may be a file-name fragment with spaces.
    QString Custom1;
    QString Custom2;
    QString Custom3;
    // The user's Documents and Videos folders.
    QString Documents;
    QString Videos;

    friend bool operator==(const PathVariables &, const PathVariables &) = default;

    // A copy with Documents and Videos set to this user's known folders.
    PathVariables WithKnownFolders() const;
};

// The full paths of the two colour look-up-table files of the settings; either may be empty.
struct LutFiles
{
    QString Lut1;
    QString Lut2;

    friend bool operator==(const LutFiles &, const LutFiles &) = default;
};

} // namespace tuk
