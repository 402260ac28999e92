// A mount that lasts for the length of a test and is detached when the test ends. Mounting needs
// privileges a test may lack: Mounted() says whether it happened and Refusal() why not.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace tuk::test {

class ScopedMount
{
public:
    ScopedMount(const QByteArray &source, const QString &at, const char *type, unsigned long flags,
                const char *data)
        : m_at(at)
    {
        QDir().mkpath(at);
        if (::mount(source.constData(), QFile::encodeName(at).constData(), type, flags, data) == 0)
            m_mounted = true;
        else
            m_refusal = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~ScopedMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount &) = delete;
    ScopedMount &operator=(const ScopedMount &) = delete;

    bool Mounted() const { return m_mounted; }
    // Why the system refused to mount, for the skip message.
    QString Refusal() const { return m_refusal; }

private:
    QString m_at;
    bool m_mounted = false;
    QString m_refusal;
};

} // namespace tuk::test
