// A private desktop session for a test: two private buses (one stands in for the system bus) and
// the stand-in services of desktop_services.py on them. Programs started with Environment()
// talk only to these; what they asked for is read back from the record file.
#pragma once

#include "support/Polling.h"
#include "support/PrivateBus.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace tuk::test {

class DesktopServices
{
public:
    // Records carry the names of the files in `watched` at the moment of each call.
    explicit DesktopServices(const QString &watched)
    {
        if (!m_dir.isValid() || m_systemBus.Address().isEmpty() || m_sessionBus.Address().isEmpty())
            return;
        m_services.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_services.start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral(TUK_SOURCE_DIR "/tests/support/desktop_services.py"),
                          m_systemBus.Address(), m_sessionBus.Address(), RecordPath(), watched});
        m_ready = ReadLine(m_services) == QStringLiteral("ready");
    }

    ~DesktopServices()
    {
        if (m_services.state() != QProcess::NotRunning) {
            m_services.kill();
            m_services.waitForFinished();
        }
    }

    // The buses and the stand-ins are up.
    bool Ready() const { return m_ready; }

    QProcessEnvironment Environment(QProcessEnvironment environment) const
    {
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_systemBus.Address());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionBus.Address());
        return environment;
    }

    // Every call recorded so far, in order; `event` keeps only one kind.
    QList<QJsonObject> Records(const QString &event = {}) const
    {
        QList<QJsonObject> records;
        QFile file(RecordPath());
        if (!file.open(QIODevice::ReadOnly))
            return records;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QJsonObject record = QJsonDocument::fromJson(line).object();
            if (!record.isEmpty()
                && (event.isEmpty() || record.value(QStringLiteral("event")) == event))
                records << record;
        }
        return records;
    }

    // Waits until `count` records of that kind are there (a generous limit, not a timing).
    bool AwaitRecords(const QString &event, int count = 1) const
    {
        return eventually([&] { return Records(event).size() >= count; },
                          std::chrono::seconds(120));
    }

    // A line for the stand-ins: "battery", "mains" or "invoke <notification id>".
    void Send(const QString &command)
    {
        m_services.write((command + u'\n').toUtf8());
        m_services.waitForBytesWritten();
    }

private:
    QString RecordPath() const { return m_dir.filePath(QStringLiteral("calls.jsonl")); }

    static QString ReadLine(QProcess &process)
    {
        while (!process.canReadLine() && process.state() != QProcess::NotRunning)
            process.waitForReadyRead(60000);
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    QTemporaryDir m_dir;
    PrivateBus m_systemBus;
    PrivateBus m_sessionBus;
    QProcess m_services;
    bool m_ready = false;
};

} // namespace tuk::test
