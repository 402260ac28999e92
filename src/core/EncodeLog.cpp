// Per-run encode logs and their retention.
#include "core/EncodeLog.h"

#include "platform/TukError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>

#include <algorithm>

namespace tuk {

QString EncodeLog::PathFor(const QString &folder, const QDateTime &start)
{
    // Id128 gives 32 hexadecimal digits without braces; the first 8 keep two runs started in the
    // same second apart.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(8);
    return QDir(folder).filePath(start.toString(QStringLiteral("yyyyMMdd-HHmmss"))
                                 + QLatin1Char('-') + id + QStringLiteral(".log"));
}

EncodeLog::EncodeLog(const QString &path, bool stampLines)
    : m_file(path)
    , m_stampLines(stampLines)
{
    // Append mode never truncates a file that already exists; the size test below then writes the
    // byte-order mark only into an empty file.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw TukError::io(QCoreApplication::translate("EncodeLog", "无法创建编码日志：%1（%2）")
                               .arg(path, m_file.errorString()));
    if (m_file.size() == 0) {
        m_file.write("\xEF\xBB\xBF");
        m_file.flush();
    }
}

EncodeLog::~EncodeLog()
{
    Close();
}

void EncodeLog::Write(const QString &text)
{
    // Stamping example: "a\nb" becomes "a\nb\n", then "a\nSb\nS" after the replace; chopping the
    // trailing stamp and prepending one gives "Sa\nSb\n", where S is the stamp.
    QString lines = text + QLatin1Char('\n');
    if (m_stampLines) {
        const QString stamp = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz "));
        lines.replace(QLatin1Char('\n'), QLatin1Char('\n') + stamp);
        lines = stamp + lines.chopped(stamp.size());
    }
    // The text is converted before the lock is taken, so other threads wait only for the write
    // itself.
    const QByteArray bytes = lines.toUtf8();
    QMutexLocker locker(&m_lock);
    // After Close, further writes are dropped silently.
    if (!m_file.isOpen())
        return;
    m_file.write(bytes);
    m_file.flush();
}

void EncodeLog::Close()
{
    // Locked so that a write already in progress finishes before the file closes; the destructor
    // goes through here too.
    QMutexLocker locker(&m_lock);
    m_file.close();
}

namespace EncoderService {

void RetainLatestLogs(const QString &folder, int keep)
{
    if (keep <= 0)
        throw TukError::invalidOperation(
            QCoreApplication::translate("EncodeLog", "保留的日志数量必须大于0。"));
    QFileInfoList logs = QDir(folder).entryInfoList({QStringLiteral("*.log")},
                                                    QDir::Files | QDir::Hidden | QDir::System);
    // Newest first, with ties broken by name descending, so indices from `keep` on are the older
    // logs; failed removals are not reported.
    std::sort(logs.begin(), logs.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        if (ta != tb)
            return ta > tb;
        return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) > 0;
    });
    for (qsizetype i = keep; i < logs.size(); ++i)
        QFile::remove(logs[i].absoluteFilePath());
}

QStringList LoggedTargets(const QString &folder)
{
    // Lines may start with the time they were written. untranslated: the log's own line format
    static const QRegularExpression target(
        QStringLiteral("^(?:\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d )?目标：(.+)$"));
    QStringList targets;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile log(dir.filePath(name));
        if (!log.open(QIODevice::ReadOnly))
            continue;
        // The target is among the first lines; a log is never read whole for it.
        for (int i = 0; i < 8 && !log.atEnd(); ++i) {
            QByteArray line = log.readLine(64 * 1024);
            // The trailing line feed is removed so that the capture ends at the target's last
            // character.
            if (line.endsWith('\n'))
                line.chop(1);
            const QRegularExpressionMatch match = target.match(QString::fromUtf8(line));
            if (match.hasMatch()) {
                targets << match.captured(1);
                break;
            }
        }
    }
    return targets;
}

QString Tail(const QString &text)
{
    constexpr qsizetype limit = 1800;
    // For example, a 2000-character text keeps its last 1800 characters, where tool output usually
    // ends with the error.
    return text.size() <= limit ? text : text.right(limit);
}

} // namespace EncoderService

} // namespace tuk
