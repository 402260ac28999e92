// Whether a file is one TukPress already compressed in place of its source: the output of a
// completed source replacement, told by the replacement journals in the settings folder and the
// identity each records. Compressing such a file again only costs quality.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace tuk {

class ReplacedByTukPress
{
public:
    // Reads the journals of `settingsDirectory` once; a missing or unreadable folder knows none.
    explicit ReplacedByTukPress(const QString &settingsDirectory);

    // True when a completed replacement put its output at `path` and the file there is still
    // that output, unchanged (device, inode, size, last-write and change time as recorded).
    // Never fails: a file that cannot be queried is not.
    bool Contains(const QString &path) const;

private:
    // Canonical output path → the stamps completed replacements recorded for it.
    QHash<QString, QStringList> m_outputs;
};

// The one-off form of the query.
bool CompressedByTukPress(const QString &path, const QString &settingsDirectory);

// The information text a task carries when its source is such a file.
QString CompressedByTukPressNote();

} // namespace tuk
