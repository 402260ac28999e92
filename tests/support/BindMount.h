// A folder mounted a second time at another path for the length of a test: a second way into
// the same files that no link resolution reveals. Mounting needs privileges a test may lack.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace tuk::test {

class BindMount
{
public:
    BindMount(const QString &folder, const QString &at)
        : m_at(at)
    {
        QDir().mkpath(at);
        if (::mount(QFile::encodeName(folder).constData(), QFile::encodeName(at).constData(),
                    nullptr, MS_BIND, nullptr)
            == 0)
            m_mounted = true;
        else
            m_refusal = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~BindMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool Mounted() const { return m_mounted; }
    // Why the system refused to mount, for the skip message.
    QString Refusal() const { return m_refusal; }

private:
    QString m_at;
    bool m_mounted = false;
    QString m_refusal;
};

} // namespace tuk::test
