// Files added to the window are the files the system opens at the paths given, also when a ".."
// climbs out of a linked folder.
#include "AppParts.h"

#include "support/AwaitTask.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tuk;

namespace {

// Each test gets its own temporary directory, and real tools are needed because the clips are
// generated and then probed.
class AddedPathsTest : public ::testing::Test, protected tuk::test::AppParts
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The canonical root has links already resolved, so expected paths compare equal to the
        // resolved paths the adder reports.
        root = QDir(dir.path()).canonicalPath();
        UseRealTools();
    }

    QString Clip(const QString &folder, int seconds)
    {
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString length = QString::number(seconds);
        // Makes c.mp4 in the folder with test video and sine audio, both cut to the given number
        // of seconds.
        return tuk::test::GenerateMedia(
            folder,
            {QStringLiteral("c.mp4"),
             {QStringLiteral("testsrc2=s=160x96:d=") + length, QStringLiteral("sine=d=") + length},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
              QStringLiteral("aac"), QStringLiteral("-shortest")}});
    }

    QTemporaryDir dir;
    QString root;
};

} // namespace

TEST_F(AddedPathsTest, DotDotAfterALinkedFolderIsTheFileTheSystemOpens)
{
    // Two files of different lengths tell which one was probed.
    const QString named = Clip(root + QStringLiteral("/real"), 2);
    const QString beside = Clip(root, 1);
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/real/inner")));
    // lnk points at real/inner, so the system resolves lnk/.. to real, whereas removing ".." from
    // the text would give the root's c.mp4.
    ASSERT_EQ(::symlink(QFile::encodeName(root + QStringLiteral("/real/inner")).constData(),
                        QFile::encodeName(root + QStringLiteral("/lnk")).constData()),
              0);

    const JobList added
        = tuk::test::Await(adder.AddFilesAsync({root + QStringLiteral("/lnk/../c.mp4")}));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->Path(), named);
    EXPECT_NE(added.first()->Path(), beside);
    ASSERT_TRUE(added.first()->Info().has_value()) << added.first()->Error().toStdString();
    // More than 1.5 s shows the 2 s clip was probed rather than the 1 s one.
    EXPECT_GT(added.first()->Info()->Duration, 1.5);
}
