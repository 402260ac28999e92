// Status line after a settings change.
#include "app/SettingsStatus.h"

#include "core/ProcessRunner.h"
#include "platform/TukError.h"

#include <QCoreApplication>

namespace tuk {

// Looks up ffmpeg and then ffprobe; each failed lookup adds its TukError message, so the list
// holds 0 to 2 entries in that order.
QStringList ToolLookupFailures(const AppSettings &settings)
{
    QStringList failures;
    const std::pair<QString, QString> tools[] = {
        {settings.Ffmpeg, QStringLiteral("ffmpeg")},
        {settings.Ffprobe, QStringLiteral("ffprobe")},
    };
    for (const auto &[configured, name] : tools) {
        try {
            ProcessRunner::FindTool(configured, name);
        } catch (const TukError &e) {
            failures.append(e.message());
        }
    }
    return failures;
}

std::optional<QString> StatusAfterSettingsChange(const QString &status, const AppSettings &before,
                                                 const AppSettings &after)
{
    // Both settings are looked up again on each call; a status that was not a failure under the
    // old settings stays.
    if (status.isEmpty() || !ToolLookupFailures(before).contains(status))
        return std::nullopt;
    const QStringList remaining = ToolLookupFailures(after);
    if (remaining.contains(status))
        return std::nullopt;
    // Another failure remains, so it replaces the status rather than "就绪".
    if (!remaining.isEmpty())
        return remaining.first();
    return QCoreApplication::translate("SettingsStatus", "就绪");
}

} // namespace tuk
