// Waiting for an earlier active task, and telling whether two tasks' files could meet.
#include "app/ActiveTaskGate.h"

#include "core/PathTemplates.h"
#include "core/RunControl.h"
#include "platform/TukError.h"

namespace tuk {

namespace {

struct FolderAndStem
{
    QString Folder;
    QString Stem;
};

// The canonical folder and the file name without its last extension, case-folded.
FolderAndStem Split(const QString &path)
{
    const QString canonical = PathTemplates::Canonical(path);
    const QString folder = PathTemplates::FolderOf(canonical);
    QString name = PathTemplates::FileNameOf(canonical);
    // Requiring dot > 0 keeps a leading-dot name such as ".log" whole, and only the last extension
    // goes, so "a.tar.gz" gives the stem "a.tar".
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    return {folder.toCaseFolded(), name.toCaseFolded()};
}

// An empty path, such as a target not yet set, meets nothing. For example, "clip.mp4" and "clip
// (1).mkv" in one folder give the stems "clip" and "clip (1)", and the second starts with the
// first, so they meet.
bool NamesMeet(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    FolderAndStem left;
    FolderAndStem right;
    try {
        left = Split(a);
        right = Split(b);
    } catch (const TukError &) {
        return true; // a link that cannot be resolved: assume the worst
    }
    return left.Folder == right.Folder
        && (left.Stem.startsWith(right.Stem) || right.Stem.startsWith(left.Stem));
}

} // namespace

ActiveTaskGate::ActiveTaskGate(QString source)
    : m_source(std::move(source))
{ }

void ActiveTaskGate::SetTarget(const QString &target)
{
    {
        std::lock_guard guard(m_lock);
        m_target = target;
        m_planned = true;
    }
    // The notify comes after the lock is released. The one condition serves both AwaitPlanned and
    // AwaitEnd, and each waiter rechecks its own predicate.
    m_ended.notify_all();
}

void ActiveTaskGate::AwaitPlanned(const RunContext &context) const
{
    {
        std::unique_lock lock(m_lock);
        m_ended.wait(lock, context.token, [this] { return m_planned || m_hasEnded; });
    }
    // The wait also returns on a stop request, and a stop wins even when the plan has arrived.
    if (context.token.stop_requested())
        throw OperationCanceled();
}

void ActiveTaskGate::End()
{
    {
        std::lock_guard guard(m_lock);
        m_hasEnded = true;
    }
    m_ended.notify_all();
}

bool ActiveTaskGate::HasEnded() const
{
    std::lock_guard guard(m_lock);
    return m_hasEnded;
}

void ActiveTaskGate::AwaitEnd(const RunContext &context) const
{
    {
        std::unique_lock lock(m_lock);
        m_ended.wait(lock, context.token, [this] { return m_hasEnded; });
    }
    // Without a run control there is no pause to wait through.
    if (context.control)
        context.control->WaitWhilePaused(context.token);
    if (context.token.stop_requested())
        throw OperationCanceled();
}

bool ActiveTaskGate::MayCollide(const QString &path) const
{
    QString target;
    {
        std::lock_guard guard(m_lock);
        target = m_target;
    }
    return NamesMeet(path, m_source) || NamesMeet(path, target);
}

} // namespace tuk
