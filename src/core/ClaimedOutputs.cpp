// Case-insensitive set of claimed output paths.
#include "core/ClaimedOutputs.h"

namespace tuk {

bool ClaimedOutputs::Contains(const QString &canonicalPath) const
{
    QMutexLocker locker(&m_lock);
    // Case folding makes "C:/A.mp4" and "c:/a.mp4" the same key. Each call takes the mutex, so
    // tasks on different threads can share one instance.
    return m_keys.contains(canonicalPath.toCaseFolded());
}

void ClaimedOutputs::Add(const QString &canonicalPath)
{
    QMutexLocker locker(&m_lock);
    m_keys.insert(canonicalPath.toCaseFolded());
}

// The count is of distinct case-folded keys, not of Add calls.
qsizetype ClaimedOutputs::Size() const
{
    QMutexLocker locker(&m_lock);
    return m_keys.size();
}

} // namespace tuk
