// A private desktop session for a test: two bus daemons (one stands in for the system bus) and
// the stand-in services of desktop_services.py on them. Programs started with Environment()
// talk only to these; what they asked for is read back from the record file.
#pragma once

#include "support/Polling.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tuk::test {

class DesktopServices
{
public:
    // Records carry the names of the files in `watched` at the moment of each call.
    explicit DesktopServices(const QString &watched)
    {
        if (!m_dir.isValid())
            return;
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // No service activation: a name nobody owns stays missing, as on a bare machine.
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                     "busconfig.dtd\">\n<busconfig><type>session</type>"
                     "<listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" "
                     "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                     "</busconfig>\n");
        config.close();
        m_system = StartBus(config.fileName());
        m_session = StartBus(config.fileName());
        if (m_system.isEmpty() || m_session.isEmpty())
            return;
        m_services.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_services.start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral(TUK_SOURCE_DIR "/tests/support/desktop_services.py"),
                          m_system, m_session, RecordPath(), watched});
        m_ready = ReadLine(m_services) == QStringLiteral("ready");
    }

    ~DesktopServices()
    {
        for (QProcess *process : {&m_services, m_busProcesses[0].get(), m_busProcesses[1].get()})
            if (process && process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished();
            }
    }

    // The buses and the stand-ins are up.
    bool Ready() const { return m_ready; }

    QProcessEnvironment Environment(QProcessEnvironment environment) const
    {
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_system);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_session);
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

    QString StartBus(const QString &config)
    {
        auto bus = std::make_unique<QProcess>();
        bus->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                    QStringLiteral("--config-file=") + config});
        const QString address = ReadLine(*bus);
        m_busProcesses[m_busProcesses[0] ? 1 : 0] = std::move(bus);
        return address;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_busProcesses[2];
    QString m_system;
    QString m_session;
    QProcess m_services;
    bool m_ready = false;
};

} // namespace tuk::test
