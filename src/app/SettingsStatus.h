// What the status line says once saved settings change: a tool that could not be found because
// of the old settings stops being reported when the new ones find it.
#pragma once

#include "storage/AppSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tuk {

// The messages the ffmpeg and ffprobe lookups fail with under these settings; empty when both
// tools are found.
QStringList ToolLookupFailures(const AppSettings &settings);

// The status text to show after `after` replaced `before`, or none when the status stays. Only a
// status that is one of `before`'s lookup failures is replaced: by the first failure `after`
// still has, else by "就绪". (The failure is recognised as the very message the lookup produced,
// since it reaches the status line as the text of a failed operation.)
std::optional<QString> StatusAfterSettingsChange(const QString &status, const AppSettings &before,
                                                 const AppSettings &after);

} // namespace tuk
