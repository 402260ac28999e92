// Deciding which sources a batch passes over.
#include "app/SourcePassOver.h"

#include "app/CompressedByTukPress.h"
#include "core/MediaJob.h"
#include "core/PathTemplates.h"
#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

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

// The keys a source would have as another file's output: its own name, and the name it had
// before the encode marked or numbered it.
QStringList OwnedKeys(const QString &path)
{
    const QFileInfo file(path);
    QStringList keys;
    for (const QString &name : {file.fileName(), UnmarkedName(file.fileName())})
        keys << Key(QDir(file.absolutePath()).filePath(name));
    return keys;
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
        for (const QString &key : OwnedKeys(job.Path())) {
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

namespace {

// Why the task leaves the run, given the other task it is an output of (if any); empty when it
// stays.
QString ReasonFor(const MediaJob &job, const JobPtr &owner, const SkipRules &rules)
{
    if (owner)
        return QCoreApplication::translate("RunSkips", "是本批文件 %1 的输出")
            .arg(QFileInfo(owner->Path()).fileName());
    if (rules.SkipExisting) {
        const QString target = ExistingTarget(job, rules);
        if (!target.isEmpty())
            return QCoreApplication::translate("RunSkips", "目标已存在：") + target;
    }
    return {};
}

} // namespace

QList<PassedOver> TasksToPassOver(const JobList &jobs, const SkipRules &rules)
{
    QList<PassedOver> passed;
    const OutputOwners owners(jobs, rules);
    for (const JobPtr &job : jobs) {
        if (!job->Info())
            continue;
        const JobPtr owner
            = rules.FromFolder.contains(job->Path()) ? owners.OwnerOf(*job) : JobPtr();
        const QString reason = ReasonFor(*job, owner, rules);
        if (!reason.isEmpty())
            passed.append({job, reason});
    }
    return passed;
}

class FolderPassOver::Impl
{
public:
    Impl(const JobList &listed, const QStringList &batch, const QString &pathTemplate,
         SkipRules rules)
        : m_rules(std::move(rules))
        , m_template(pathTemplate.trimmed())
    {
        m_listed = listed.size();
        for (const JobPtr &job : listed) {
            m_entries.append({job->Path(), false, false, {}, {}, {}});
            Settle(m_entries.size() - 1, job);
        }
        for (const QString &path : batch) {
            if (m_index.contains(path))
                continue;
            m_index.insert(path, m_entries.size());
            m_entries.append({path, m_rules.FromFolder.contains(path), true, {}, {}, {}});
            if (m_entries.last().FromFolder)
                m_folderAt[Key(path)].append(m_entries.size() - 1);
            ++m_open;
            Place(m_entries.size() - 1);
        }
    }

    bool HoldsBack(const QString &path) const
    {
        const qsizetype index = m_index.value(path, -1);
        return index >= 0 && m_entries.at(index).FromFolder;
    }

    void Settle(const JobPtr &job)
    {
        const qsizetype index = m_index.value(job->Path(), -1);
        if (index >= 0 && m_entries.at(index).Open)
            Settle(index, job);
    }

    void Drop(const QString &path)
    {
        const qsizetype index = m_index.value(path, -1);
        if (index >= 0 && m_entries.at(index).Open) {
            Close(index);
            m_entries[index].Decided = true;
        }
    }

    QList<PassedOver> Decide()
    {
        QList<PassedOver> decided;
        for (; m_next < m_entries.size(); ++m_next) {
            Entry &entry = m_entries[m_next];
            if (!entry.FromFolder || (!entry.Open && !entry.Job))
                continue;
            if (entry.Open || (entry.Job->Info() && Blocked(m_next)))
                break;
            entry.Decided = true;
            const QString reason
                = entry.Job->Info() ? ReasonFor(*entry.Job, OwnerOf(m_next), m_rules) : QString();
            if (reason.isEmpty())
                m_waiting.append(m_next);
            else
                decided.append({entry.Job, reason});
        }
        // A task goes once the folder files its outputs would land on are decided: one still
        // listed would stop its encode from writing there.
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            const Entry &entry = m_entries.at(*it);
            if (std::any_of(entry.Outputs.cbegin(), entry.Outputs.cend(),
                            [this](qsizetype output) { return !m_entries.at(output).Decided; })) {
                ++it;
                continue;
            }
            decided.append({entry.Job, QString()});
            it = m_waiting.erase(it);
        }
        return decided;
    }

    QList<PassedOver> DecideRest()
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).Open) {
                Close(i);
                m_entries[i].Decided = true;
            }
        }
        return Decide();
    }

private:
    struct Entry
    {
        QString Path;
        bool FromFolder = false;
        // Neither settled nor dropped yet.
        bool Open = true;
        JobPtr Job;
        // While open: the name patterns its outputs match, and where they are filed.
        QList<QRegularExpression> Names;
        QStringList Filed;
        // Its pass-over is decided (a folder file).
        bool Decided = false;
        // The folder files its outputs would land on, once settled.
        QList<qsizetype> Outputs;
    };

    // Files the outputs of an open entry under their folder and literal start; an entry whose
    // outputs could land anywhere holds back every decision until it closes.
    void Place(qsizetype index)
    {
        Entry &entry = m_entries[index];
        const std::optional<PathTemplates::OutputPlace> place = PathTemplates::PossibleOutputPlace(
            entry.Path, m_template, m_rules.Variables, m_rules.Instant);
        const std::optional<QString> folder = place ? FolderKey(place->Folder) : std::nullopt;
        if (folder) {
            const auto caseOption = CaseMatters() ? QRegularExpression::NoPatternOption
                                                  : QRegularExpression::CaseInsensitiveOption;
            for (const PathTemplates::OutputPlace::NameShape &shape : place->Names)
                entry.Names << QRegularExpression(shape.Pattern, caseOption);
            // A link in that folder named like an output leads anywhere.
            const QStringList &links = LinksIn(*folder);
            const bool linked
                = std::any_of(links.cbegin(), links.cend(),
                              [&entry](const QString &link) { return Matches(entry, link); });
            if (!linked) {
                for (const PathTemplates::OutputPlace::NameShape &shape : place->Names) {
                    const QString key = *folder + u'\n' + Folded(shape.Prefix);
                    m_openByPrefix[key].insert(index);
                    entry.Filed << key;
                }
                return;
            }
        }
        entry.Names.clear();
        m_openAnywhere.insert(index);
    }

    void Settle(qsizetype index, const JobPtr &job)
    {
        if (m_entries.at(index).Open)
            Close(index);
        m_entries[index].Job = job;
        // A task whose template is not the one assumed for the files still open says nothing
        // about where theirs will go: decisions wait for all of them.
        if (job->Info() && index >= m_listed
            && job->Options().OutputTemplate.trimmed() != m_template)
            m_unsure = true;
        for (const QString &target : PossibleTargets(*job, m_rules)) {
            const QString key = Key(target);
            m_owners[key].append(index);
            for (const qsizetype output : m_folderAt.value(key))
                if (output != index)
                    m_entries[index].Outputs << output;
        }
        if (index >= m_listed && !m_entries.at(index).FromFolder)
            m_waiting.append(index);
    }

    void Close(qsizetype index)
    {
        Entry &entry = m_entries[index];
        entry.Open = false;
        --m_open;
        m_openAnywhere.remove(index);
        for (const QString &key : std::as_const(entry.Filed)) {
            const auto filed = m_openByPrefix.find(key);
            filed->remove(index);
            if (filed->isEmpty())
                m_openByPrefix.erase(filed);
        }
        entry.Filed.clear();
        entry.Names.clear();
    }

    // Whether an open entry other than this one could still have it among its outputs.
    bool Blocked(qsizetype index) const
    {
        if (m_open == 0)
            return false;
        if (m_unsure || !m_openAnywhere.isEmpty())
            return true;
        for (const QString &key : OwnedKeys(m_entries.at(index).Path)) {
            const QFileInfo file(key);
            const QString folder = file.path() + u'\n';
            const QString name = file.fileName();
            for (qsizetype length = 0; length <= name.size(); ++length) {
                const auto filed = m_openByPrefix.constFind(folder + name.left(length));
                if (filed == m_openByPrefix.cend())
                    continue;
                for (const qsizetype other : *filed)
                    if (other != index && Matches(m_entries.at(other), name))
                        return true;
            }
        }
        return false;
    }

    // The settled task latest in the list, other than this one, with its source among its
    // outputs: the one the whole batch checked at once names.
    JobPtr OwnerOf(qsizetype index) const
    {
        for (const QString &key : OwnedKeys(m_entries.at(index).Path)) {
            qsizetype owner = -1;
            for (const qsizetype other : m_owners.value(key))
                if (other != index)
                    owner = std::max(owner, other);
            if (owner >= 0)
                return m_entries.at(owner).Job;
        }
        return nullptr;
    }

    static bool Matches(const Entry &entry, const QString &name)
    {
        return std::any_of(
            entry.Names.cbegin(), entry.Names.cend(),
            [&name](const QRegularExpression &pattern) { return pattern.match(name).hasMatch(); });
    }

    static QString Folded(const QString &text)
    {
        return CaseMatters() ? text : text.toCaseFolded();
    }

    // The folder as Key gives it, through links; none when a link along it cannot be followed.
    std::optional<QString> FolderKey(const QString &folder)
    {
        const auto known = m_folderKeys.constFind(folder);
        if (known != m_folderKeys.cend())
            return *known;
        std::optional<QString> key;
        try {
            key = Folded(PathTemplates::Canonical(folder));
        } catch (const TukError &) { }
        m_folderKeys.insert(folder, key);
        return key;
    }

    const QStringList &LinksIn(const QString &folder)
    {
        const auto known = m_links.constFind(folder);
        if (known != m_links.cend())
            return *known;
        QStringList links;
        QDirIterator it(folder,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().isSymLink())
                links << Folded(it.fileName());
        }
        return *m_links.insert(folder, links);
    }

    SkipRules m_rules;
    QString m_template;
    QList<Entry> m_entries;
    // Entries before this one are the tasks listed ahead of the batch.
    qsizetype m_listed = 0;
    QHash<QString, qsizetype> m_index;
    // The batch's folder files by key.
    QHash<QString, QList<qsizetype>> m_folderAt;
    // Settled tasks kept, in the order given, waiting for the folder files their outputs would
    // land on.
    QList<qsizetype> m_waiting;
    qsizetype m_next = 0;
    qsizetype m_open = 0;
    bool m_unsure = false;
    QSet<qsizetype> m_openAnywhere;
    QHash<QString, QSet<qsizetype>> m_openByPrefix;
    QHash<QString, QList<qsizetype>> m_owners;
    QHash<QString, std::optional<QString>> m_folderKeys;
    QHash<QString, QStringList> m_links;
};

FolderPassOver::FolderPassOver(const JobList &listed, const QStringList &batch,
                               const QString &pathTemplate, SkipRules rules)
    : m_impl(std::make_unique<Impl>(listed, batch, pathTemplate, std::move(rules)))
{ }

FolderPassOver::~FolderPassOver() = default;

bool FolderPassOver::HoldsBack(const QString &path) const
{
    return m_impl->HoldsBack(path);
}

void FolderPassOver::Settle(const JobPtr &job)
{
    m_impl->Settle(job);
}

void FolderPassOver::Drop(const QString &path)
{
    m_impl->Drop(path);
}

QList<PassedOver> FolderPassOver::Decide()
{
    return m_impl->Decide();
}

QList<PassedOver> FolderPassOver::DecideRest()
{
    return m_impl->DecideRest();
}

} // namespace tuk
