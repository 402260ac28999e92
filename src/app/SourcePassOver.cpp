// Deciding which sources a batch passes over.
#include "app/SourcePassOver.h"

#include "app/CompressedByTukPress.h"
#include "core/MediaJob.h"
#include "core/PathTemplates.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace tuk {

namespace {

bool CaseMatters()
{
    return PathTemplates::NativeStyle() == PathStyle::Posix;
}

// Paths compared as the platform compares them, through links.
QString Key(const QString &path)
{
    QString key;
    try {
        key = PathTemplates::Canonical(path);
    } catch (const TukError &) {
        key = AbsolutePath(path);
    }
    return CaseMatters() ? key : key.toCaseFolded();
}

// The outputs an encode of the task could write before numbering: the template expanded with
// each encoder the run may end up using, since "{ec}" names it.
QStringList PossibleTargets(const MediaJob &job, const SkipRules &rules)
{
    QStringList targets;
    if (!job.Info())
        return targets;
    QStringList encoders {QString()};
    if (job.Options().Video && job.Options().Codec == VideoCodec::H264)
        encoders = {QStringLiteral("libx264"), QStringLiteral("h264_nvenc")};
    for (const QString &encoder : encoders) {
        try {
            const QString target = PathTemplates::Expand(*job.Info(), job.Options(),
                                                         rules.Variables, rules.Instant, encoder);
            if (!targets.contains(target))
                targets << target;
        } catch (const TukError &) {
            // The encode reports a template it refuses; nothing to compare here.
        }
    }
    return targets;
}

// The name an output of the run had before the encode marked or numbered it: "clip_x264
// (文件变大不替换) (2).mp4" was "clip_x264.mp4".
QString UnmarkedName(const QString &fileName)
{
    // untranslated: the suffixes the encode gives names are data
    static const QRegularExpression marks(QStringLiteral(
        R"(^(.+?)(?: \((?:试压|文件变大不替换|画面检查未通过|缺少轨道不替换)\))?(?: \(\d+\))?$)"));
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    const QRegularExpressionMatch match = marks.match(stem);
    return (match.hasMatch() ? match.captured(1) : stem) + extension;
}

// Where each task's outputs would land, to find the task a file is an output of.
class OutputOwners
{
public:
    OutputOwners(const JobList &jobs, const SkipRules &rules)
    {
        for (const JobPtr &job : jobs)
            for (const QString &target : PossibleTargets(*job, rules))
                m_owners.insert(Key(target), job);
    }

    // Another task that has `job`'s source among its outputs (marked or numbered), or none.
    JobPtr OwnerOf(const MediaJob &job) const
    {
        const QFileInfo file(job.Path());
        for (const QString &name : {file.fileName(), UnmarkedName(file.fileName())}) {
            const QString key = Key(QDir(file.absolutePath()).filePath(name));
            for (auto it = m_owners.constFind(key); it != m_owners.cend() && it.key() == key; ++it)
                if (it.value().get() != &job)
                    return it.value();
        }
        return nullptr;
    }

private:
    QMultiHash<QString, JobPtr> m_owners;
};

QString ExistingTarget(const MediaJob &job, const SkipRules &rules)
{
    const QString source = Key(job.Path());
    for (const QString &target : PossibleTargets(job, rules)) {
        // A replacement writes over its own source, which is always there.
        if (job.Options().ReplaceSource && Key(target) == source)
            continue;
        if (QFileInfo::exists(target))
            return target;
    }
    return {};
}

} // namespace

QStringList PassOverReplaced(const QList<SourceFile> &files, const QString &settingsDirectory,
                             QList<SkippedSource> &skipped)
{
    const ReplacedByTukPress replaced(settingsDirectory);
    QStringList taken;
    for (const SourceFile &file : files) {
        if (file.FromFolder && replaced.Contains(file.Path))
            skipped.append(
                {file.Path,
                 QCoreApplication::translate(
                     "RunSkips", "已由 TukPress 压缩并替换过原文件，再次压缩只会降低画质")});
        else
            taken << file.Path;
    }
    return taken;
}

QList<PassedOver> TasksToPassOver(const JobList &jobs, const SkipRules &rules)
{
    QList<PassedOver> passed;
    const OutputOwners owners(jobs, rules);
    for (const JobPtr &job : jobs) {
        if (!job->Info())
            continue;
        if (rules.FromFolder.contains(job->Path())) {
            if (const JobPtr owner = owners.OwnerOf(*job)) {
                passed.append({job,
                               QCoreApplication::translate("RunSkips", "是本批文件 %1 的输出")
                                   .arg(QFileInfo(owner->Path()).fileName())});
                continue;
            }
        }
        if (rules.SkipExisting) {
            const QString target = ExistingTarget(*job, rules);
            if (!target.isEmpty())
                passed.append(
                    {job, QCoreApplication::translate("RunSkips", "目标已存在：") + target});
        }
    }
    return passed;
}

} // namespace tuk
