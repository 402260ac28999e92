// The folder of user preset files: loading every readable preset and saving one durably under
// a name derived from the preset's name.
#pragma once

#include "storage/UserPresetFile.h"

#include <QList>
#include <QString>

namespace tuk {

class UserPresetStore
{
public:
    // Makes `directory` absolute and creates it when missing.
    explicit UserPresetStore(const QString &directory);

    QString Directory() const { return m_directory; }

    // Every readable preset in the folder, ordered by path ignoring letter case. Files that
    // cannot be read or parsed, or lack a name or sections, are left out (and left on disk).
    QList<LoadedUserPreset> Load() const;
    // Trims the name and writes the preset to its file, replacing a preset of the same name.
    // A name of 0 or more than 80 characters is a data error.
    LoadedUserPreset Save(UserPresetFile preset) const;

    // The file name of a preset named `trimmedName`: 12 hex digits of its hash, "-", the name
    // with what file names cannot hold replaced, ".json".
    static QString FileNameFor(const QString &trimmedName);

private:
    QString m_directory;
};

} // namespace tuk
