// The built tukpress-cli run from a test: its exit code, both output streams and the JSON events
// it wrote; a clip long enough to interrupt; and the encoders at work in a folder, found by the
// temporary output they write.
#pragma once

#include "support/MediaFixtures.h"
#include "support/Polling.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tuk::test {

struct CliOutcome
{
    int code = -1;
    QString out;
    QString err;

    // The events of one kind ("added", "done", "skipped", …) in the order written.
    QList<QJsonObject> Events(const QString &kind) const
    {
        QList<QJsonObject> events;
        for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const QJsonObject event = QJsonDocument::fromJson(line.toUtf8()).object();
            if (event.value(QStringLiteral("Event")).toString() == kind)
                events << event;
        }
        return events;
    }
    QJsonObject Summary() const { return Events(QStringLiteral("summary")).value(0); }
    // Everything it wrote, for failure messages.
    QString Text() const { return out + err; }
};

inline CliOutcome RunCli(const QStringList &arguments,
                         const QProcessEnvironment &environment
                         = QProcessEnvironment::systemEnvironment())
{
    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(TUK_CLI_PATH), arguments);
    cli.waitForFinished(180000);
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
            QString::fromUtf8(cli.readAllStandardError())};
}

// A clip in `folder` that takes the default x264 encode a few seconds: long enough to be
// interrupted while the encoder works.
inline QString MakeLongClip(const QString &folder)
{
    return GenerateMedia(
        folder,
        {QStringLiteral("long.mp4"),
         {QStringLiteral("testsrc2=s=640x360:d=20"), QStringLiteral("sine=d=20")},
         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
          QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
          QStringLiteral("-shortest")}});
}

// The processes (ids) whose command line names a temporary output (".tuk-…") in `folder`.
inline QStringList EncodersWorkingIn(const QString &folder)
{
    QStringList found;
    const QByteArray prefix = QFile::encodeName(folder) + "/.tuk-";
    for (const QString &pid :
         QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.toLongLong() <= 0 || pid.toLongLong() == QCoreApplication::applicationPid())
            continue;
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(prefix)
            && processState(pid.toLongLong()) != 'Z')
            found << pid;
    }
    return found;
}

// Starts `tukpress-cli` with the arguments of a JSON run and returns once the encoder reports
// progress (a failed assertion when it never does).
inline void StartEncodingRun(QProcess &cli, const QStringList &arguments)
{
    cli.start(QStringLiteral(TUK_CLI_PATH), arguments);
    ASSERT_TRUE(cli.waitForStarted());
    QString output;
    for (int i = 0; i < 600 && !output.contains(QStringLiteral("\"progress\"")); ++i) {
        cli.waitForReadyRead(100);
        output += QString::fromUtf8(cli.readAllStandardOutput());
    }
    ASSERT_TRUE(output.contains(QStringLiteral("\"progress\""))) << output.toStdString();
}

} // namespace tuk::test
