// The destination folders a replacement confirmation names.
#include "app/ReplacementDestinations.h"

#include "core/Destination.h"
#include "core/PathTemplates.h"
#include "platform/TukError.h"

#include <QDir>
#include <QFileInfo>

namespace tuk {

QStringList OtherReplacementFolders(const JobList &tasks, const PathVariables &variables,
                                    const QDateTime &instant)
{
    QStringList folders;
    for (const JobPtr &job : tasks) {
        // Without probed info the template cannot be expanded, so the task adds no folder.
        if (!job->Info())
            continue;
        EncodeOptions options = job->Options();
        // Replacement is forced on so the expansion gives the path a replacing run would write to,
        // whatever the task's own setting is.
        options.ReplaceSource = true;
        QString target;
        try {
            target = PathTemplates::Expand(*job->Info(), options, variables, instant, {});
        } catch (const TukError &) {
            continue;
        }
        const QString folder = QFileInfo(target).absolutePath();
        try {
            // A target in the source's own folder is not another folder and is left out.
            if (EncoderService::SamePath(folder, QFileInfo(job->Path()).absolutePath()))
                continue;
        } catch (const TukError &) {
            // A folder whose links cannot be resolved is named rather than assumed the same.
        }
        const QString shown = QDir::toNativeSeparators(folder);
        // Duplicates are compared in display form and without regard to case, so the first task's
        // spelling is the one kept.
        if (!folders.contains(shown, Qt::CaseInsensitive))
            folders.append(shown);
    }
    return folders;
}

} // namespace tuk
