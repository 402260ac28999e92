// The log file of one encode run, and the helpers around it: keeping only the newest logs and
// cutting long tool output down to what a message can show.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace tuk {

// UTF-8 with a byte-order mark, flushed after every line. Lines may come from several threads.
class EncodeLog
{
public:
    // "yyyyMMdd-HHmmss" of `start` + "-" + 8 random hexadecimal digits + ".log" in `folder`.
    static QString PathFor(const QString &folder, const QDateTime &start);

    // Creates the file. Throws TukError (Io) when it cannot. With `stampLines` every line starts
    // with the local time it was written ("HH:mm:ss.zzz "), so the phases of a run can be
    // measured from its log.
    explicit EncodeLog(const QString &path, bool stampLines = false);
    ~EncodeLog();
    EncodeLog(const EncodeLog &) = delete;
    EncodeLog &operator=(const EncodeLog &) = delete;

    // Writes `text` and a line feed; write failures are ignored (the log is an aid, never a
    // reason to fail an encode).
    void Write(const QString &text);
    void Close();

private:
    QMutex m_lock;
    QFile m_file;
    bool m_stampLines = false;
};

namespace EncoderService {

// Deletes all "*.log" files of `folder` but the `keep` newest (last write time, then name
// descending ignoring case). I/O errors are ignored. Throws TukError (InvalidOperation) for a
// keep count below 1.
void RetainLatestLogs(const QString &folder, int keep);

// The output targets the run logs in `folder` name (the line "目标：" + target an encode run
// writes first), in name order: where the temporary outputs of those runs were written. Logs
// that cannot be read or name none add nothing.
QStringList LoggedTargets(const QString &folder);

// The text itself when it has at most 1800 characters, else its last 1800.
QString Tail(const QString &text);

} // namespace EncoderService

} // namespace tuk
