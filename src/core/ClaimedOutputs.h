// The canonical output paths written during one queue run, compared ignoring case, so that two
// tasks of one run never write the same file.
#pragma once

#include <QMutex>
#include <QSet>
#include <QString>

namespace tuk {

class ClaimedOutputs
{
public:
    ClaimedOutputs() = default;
    ClaimedOutputs(const ClaimedOutputs &) = delete;
    ClaimedOutputs &operator=(const ClaimedOutputs &) = delete;

    // The path is taken as given: callers pass canonical forms.
    bool Contains(const QString &canonicalPath) const;
    void Add(const QString &canonicalPath);
    qsizetype Size() const;

private:
    mutable QMutex m_lock;
    QSet<QString> m_keys;
};

} // namespace tuk
