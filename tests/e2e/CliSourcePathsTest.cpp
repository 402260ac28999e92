// tukpress-cli on paths that go through links: the file a path names is the one the system
// opens, and a recursive folder walk stays inside the folder it was given.
#include "CliProcess.h"

#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class CliSourcePaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The temporary folder itself may sit behind a link.
        root = QDir(dir.path()).canonicalPath();
    }

    QString Path(const QString &relative) const { return root + u'/' + relative; }

    QString Folder(const QString &relative) const
    {
        EXPECT_TRUE(QDir().mkpath(Path(relative)));
        return Path(relative);
    }

    void Link(const QString &target, const QString &relative) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(Path(relative)).constData()),
                  0);
    }

    QString Clip(const QString &relative) const
    {
        const QFileInfo where(Path(relative));
        return tuk::test::GenerateMedia(
            where.path(),
            {where.fileName(),
             {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
             // Lossless: any encode of it is smaller, so a replacement commits.
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-qp"),
              QStringLiteral("0"), QStringLiteral("-c:a"), QStringLiteral("aac"),
              QStringLiteral("-shortest")}});
    }

    static QByteArray Hash(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    QStringList Base(const QString &command) const
    {
        return {command, QStringLiteral("--settings-dir"), Path(QStringLiteral("settings"))};
    }

    QTemporaryDir dir;
    QString root;
};

} // namespace

TEST_F(CliSourcePaths, DotDotAfterALinkedFolderNamesTheFileTheSystemOpens)
{
    // "lnk/.." is "real", the parent of the folder the link reaches; "c.mp4" beside the link is
    // another file.
    Folder(QStringLiteral("real/inner"));
    Link(Path(QStringLiteral("real/inner")), QStringLiteral("lnk"));
    const QString named = Clip(QStringLiteral("real/c.mp4"));
    const QString beside = Clip(QStringLiteral("c.mp4"));
    ASSERT_FALSE(named.isEmpty());
    ASSERT_FALSE(beside.isEmpty());
    const QByteArray namedBefore = Hash(named);
    const QByteArray besideBefore = Hash(beside);
    const QString given = Path(QStringLiteral("lnk/../c.mp4"));

    const tuk::test::CliOutcome run = tuk::test::RunCli(
        Base(QStringLiteral("run"))
        << QStringLiteral("--json") << QStringLiteral("--codec") << QStringLiteral("x264")
        << QStringLiteral("--crf") << QStringLiteral("35") << QStringLiteral("--replace-source")
        << QStringLiteral("--yes") << given);
    EXPECT_EQ(run.code, 0) << run.Text().toStdString();
    EXPECT_EQ(run.Events(QStringLiteral("added")).value(0).value(QStringLiteral("Path")).toString(),
              named)
        << run.out.toStdString();
    EXPECT_NE(Hash(named), namedBefore) << "the file the path names is replaced";
    EXPECT_EQ(Hash(beside), besideBefore) << "the file beside the link is left alone";

    // Probing reads the same file.
    const tuk::test::CliOutcome probe
        = tuk::test::RunCli(Base(QStringLiteral("probe")) << QStringLiteral("--json") << given);
    EXPECT_TRUE(probe.out.contains(QStringLiteral("\"Path\":\"") + named + u'"'))
        << probe.out.toStdString();
}

TEST_F(CliSourcePaths, RecursiveWalkReachesTheBottomOfADeepTreeAndStaysInsideTheFolder)
{
    // A thousand levels, one clip at the bottom.
    QString deepest = QStringLiteral("tree");
    for (int level = 0; level < 1000; ++level)
        deepest += QStringLiteral("/d");
    Folder(deepest);
    ASSERT_FALSE(Clip(deepest + QStringLiteral("/bottom.mp4")).isEmpty());
    // Links out of the folder, one to a folder with a clip and one to the root of the machine,
    // are left alone.
    Folder(QStringLiteral("outside"));
    ASSERT_FALSE(Clip(QStringLiteral("outside/elsewhere.mp4")).isEmpty());
    Link(Path(QStringLiteral("outside")), QStringLiteral("tree/out"));
    Link(QStringLiteral("/"), QStringLiteral("tree/machine"));

    const QString tree = Path(QStringLiteral("tree"));
    const tuk::test::CliOutcome run = tuk::test::RunCli(
        Base(QStringLiteral("run")) << QStringLiteral("--codec") << QStringLiteral("x264")
                                    << QStringLiteral("--recursive") << tree);
    EXPECT_EQ(run.code, 0) << run.Text().toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("文件夹 ") + tree
                                 + QStringLiteral("：1 个媒体文件；跳过 2 个指向文件夹外的链接")))
        << run.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path(deepest + QStringLiteral("/bottom_x264.mp4"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("outside/elsewhere_x264.mp4"))));
}
