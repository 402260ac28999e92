// tukpress-cli end to end against attacks on who a file is: a source reached through a bind
// mount or a hard link is never overwritten.
#include "CliProcess.h"

#include "support/BindMount.h"
#include "support/FileBytes.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using tuk::testing::readFile;

class SourceIdentity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path()).canonicalPath();
    }

    QString path(const QString &relative) const { return root + u'/' + relative; }

    // A one-second clip in the folder `folder` of the test folder.
    QString Clip(const QString &folder, const QString &name) const
    {
        QDir().mkpath(path(folder));
        return tuk::test::GenerateMedia(
            path(folder),
            {name,
             {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
              QStringLiteral("aac"), QStringLiteral("-shortest")}});
    }

    QStringList Base(const QString &command) const
    {
        return {command, QStringLiteral("--settings-dir"), path(QStringLiteral("settings"))};
    }

    QTemporaryDir dir;
    QString root;
};

} // namespace

TEST_F(SourceIdentity, OverwriteNeverWritesOntoTheSourceThroughAnotherPath)
{
    const QString source = Clip(QStringLiteral("src"), QStringLiteral("a.mp4"));
    ASSERT_FALSE(source.isEmpty());
    const QByteArray original = readFile(source);
    const tuk::test::BindMount bind(path(QStringLiteral("src")), path(QStringLiteral("bind")));
    // The mount first: a hard link gives the source a second name, which alone refuses it.
    const struct
    {
        const char *folder;
        bool hardLink;
    } cases[] = {{"bind", false}, {"hard", true}};
    for (const auto &c : cases) {
        const QString folder = QLatin1String(c.folder);
        const QString target = path(folder + QStringLiteral("/a.mp4"));
        if (c.hardLink) {
            QDir().mkpath(path(folder));
            ASSERT_EQ(::link(QFile::encodeName(source).constData(),
                             QFile::encodeName(target).constData()),
                      0);
        } else if (!bind.Mounted()) {
            std::printf("bind mount refused (%s): case skipped\n", qPrintable(bind.Refusal()));
            continue;
        }
        const tuk::test::CliOutcome run = tuk::test::RunCli(
            Base(QStringLiteral("run")) << QStringLiteral("--json") << QStringLiteral("--overwrite")
                                        << QStringLiteral("--template")
                                        << path(folder + QStringLiteral("/{name}{f}")) << source);
        EXPECT_EQ(run.code, 1) << c.folder << run.Text().toStdString();
        EXPECT_EQ(run.Summary().value(QStringLiteral("Succeeded")).toInt(), 0) << c.folder;
        ASSERT_EQ(run.Events(QStringLiteral("failed")).size(), 1) << run.Text().toStdString();
        EXPECT_EQ(
            run.Events(QStringLiteral("failed")).first().value(QStringLiteral("Error")).toString(),
            QStringLiteral("输出路径指向源文件，禁止覆盖：") + target)
            << c.folder;
        EXPECT_TRUE(readFile(source) == original) << c.folder << ": the source was overwritten";
    }
    if (!bind.Mounted())
        GTEST_SKIP() << "mount refused: " << bind.Refusal().toStdString();
}
