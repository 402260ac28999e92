// A small file system of its own (tmpfs) mounted at a folder for the length of a test: a place
// whose top folder the test controls. Mounting needs privileges a test may lack.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace tuk::test {

class ScratchFileSystem
{
public:
    explicit ScratchFileSystem(const QString &at)
        : m_at(at)
    {
        QDir().mkpath(at);
        if (::mount("tukpress-test", QFile::encodeName(at).constData(), "tmpfs", 0,
                    "size=64m,mode=0755")
            == 0)
            m_mounted = true;
        else
            m_refusal = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~ScratchFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    ScratchFileSystem(const ScratchFileSystem &) = delete;
    ScratchFileSystem &operator=(const ScratchFileSystem &) = delete;

    bool Mounted() const { return m_mounted; }
    // Why the system refused to mount, for the skip message.
    QString Refusal() const { return m_refusal; }

private:
    QString m_at;
    bool m_mounted = false;
    QString m_refusal;
};

} // namespace tuk::test
