// Encode logs: their name and encoding, retention of the newest, and the tail of tool output.
#include "core/EncodeLog.h"

#include "platform/TukError.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <thread>

using namespace tuk;

TEST(EncodeLog, NameBomAndLinesFromSeveralThreads)
{
    QTemporaryDir dir;
    const QDateTime start(QDate(2026, 3, 7), QTime(14, 5, 9));
    // PathFor names the log from the start time alone: the pattern needs the date digits, a dash,
    // the time digits to the second, a dash, then exactly eight lowercase hex digits and ".log".
    // It is anchored only at the end, so the folder part can be anything.
    const QString path = EncodeLog::PathFor(dir.path(), start);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/20260307-140509-[0-9a-f]{8}\\.log$"))
                    .match(path)
                    .hasMatch())
        << path.toStdString();
    {
        EncodeLog log(path);
        log.Write(QStringLiteral("源：a.mp4\n目标：b.mp4"));
        // A second thread writes 100 lines while this one writes 100 more. The 200 lines checked
        // below must each be a whole "own N" or "err N", so every Write has to land as one
        // unbroken line even when two threads write at once.
        std::thread other([&] {
            for (int i = 0; i < 100; ++i)
                log.Write(QStringLiteral("err %1").arg(i));
        });
        for (int i = 0; i < 100; ++i)
            log.Write(QStringLiteral("own %1").arg(i));
        other.join();
        // Flushed per line: readable while still open.
        QFile reader(path);
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        const QByteArray bytes = reader.readAll();
        // The expected prefix opens with the three-byte UTF-8 byte-order mark, so the log starts
        // with one before any written text.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\xE6\xBA\x90\xEF\xBC\x9A"
                                     "a.mp4\n"));
        // mid(3) drops the byte-order mark before decoding. The count of 203 is 2 lines from the
        // first, two-line Write, 200 from the threads, and one empty string after the final
        // newline. So every Write ends its text with a newline.
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), 203);
        for (const QString &line : lines.mid(2, 200))
            EXPECT_TRUE(
                QRegularExpression(QStringLiteral("^(own|err) \\d+$")).match(line).hasMatch())
                << line.toStdString();
        // Write after Close is called only to show it is harmless: the test passes as long as it
        // neither throws nor crashes.
        log.Close();
        log.Write(QStringLiteral("after close"));
    }
}

TEST(EncodeLog, StampedLinesEachStartWithTheirTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stamped.log"));
    {
        // The second argument turns on a time stamp for each line.
        EncodeLog log(path, true);
        log.Write(QStringLiteral("源：a.mp4\n目标：b.mp4"));
        log.Write(QStringLiteral("完成：b.mp4"));
    }
    QFile reader(path);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    const QByteArray bytes = reader.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u'\n');
    // Three written lines plus the empty string after the last newline. The two-line first Write
    // becomes two lines, each stamped on its own.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.last(), QString());
    const QRegularExpression stamped(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d\\.\\d{3}) (.+)$"));
    const QStringList texts = {QStringLiteral("源：a.mp4"), QStringLiteral("目标：b.mp4"),
                               QStringLiteral("完成：b.mp4")};
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch match = stamped.match(lines.at(i));
        ASSERT_TRUE(match.hasMatch()) << lines.at(i).toStdString();
        EXPECT_EQ(match.captured(2), texts.at(i));
        // The captured stamp must also parse as a real time of day in HH:mm:ss.zzz form, not just
        // match the digit pattern.
        EXPECT_TRUE(QTime::fromString(match.captured(1), QStringLiteral("HH:mm:ss.zzz")).isValid());
    }
}

TEST(EncodeLog, RetainLatestLogsKeepsTheNewest)
{
    QTemporaryDir dir;
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    // Twelve logs, one minute apart; two share the newest time and are ordered by name.
    for (int i = 0; i < 12; ++i) {
        QFile file(dir.filePath(QStringLiteral("log%1.log").arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        // std::min(i, 10) gives log10 and log11 the same time, base plus 600 seconds, so the check
        // with a limit of 1 depends on how equal times are ordered.
        file.setFileTime(base.addSecs(60 * std::min(i, 10)), QFileDevice::FileModificationTime);
    }
    // A file without the .log extension, which retention must leave alone.
    QFile other(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // Keeping 10 of the 12 logs removes the two oldest, log00 and log01, and notes.txt stays.
    EncoderService::RetainLatestLogs(dir.path(), 10);
    QStringList expected;
    for (int i = 2; i < 12; ++i)
        expected << QStringLiteral("log%1.log").arg(i, 2, 10, QLatin1Char('0'));
    expected << QStringLiteral("notes.txt");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);

    // With a limit of 1, log11 survives its tie with log10, so among equal times the later name
    // counts as newer.
    EncoderService::RetainLatestLogs(dir.path(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.log")}, QDir::Files),
              QStringList {QStringLiteral("log11.log")});

    // A limit of zero is rejected with a TukError, while a folder that does not exist is no error
    // at all.
    EXPECT_THROW(EncoderService::RetainLatestLogs(dir.path(), 0), TukError);
    EXPECT_NO_THROW(EncoderService::RetainLatestLogs(dir.filePath(QStringLiteral("missing")), 3));
}

TEST(EncodeLog, Tail)
{
    EXPECT_EQ(EncoderService::Tail(QString()), QString());
    // A string of exactly 1800 characters comes back unchanged. With one more leading character,
    // that character is dropped, so Tail keeps the last 1800 characters.
    const QString exact(1800, QLatin1Char('a'));
    EXPECT_EQ(EncoderService::Tail(exact), exact);
    EXPECT_EQ(EncoderService::Tail(QStringLiteral("b") + exact), exact);
}
