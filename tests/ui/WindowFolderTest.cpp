// A folder dropped on the window: its media files come in path order, with the command line's
// --recursive rules for what is left out, and the status line says what was left out and why.
#include "WindowTestSupport.h"

#include "core/SourceReplacement.h"
#include "storage/UsageStore.h"
#include "support/MediaFixtures.h"
#include "ui/Footer.h"
#include "ui/TaskQueueCard.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

TEST(WindowFolder, DroppedFolderAddsItsMediaAndCountsWhatItLeftOut)
{
    WindowFixture f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    const QString clip
        = GenerateMedia(f.folder.path(),
                        {QStringLiteral("clip.mp4"),
                         {QStringLiteral("testsrc2=s=160x96:d=1"), QStringLiteral("sine=d=1")},
                         {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
                          QStringLiteral("aac"), QStringLiteral("-shortest")}});
    ASSERT_FALSE(clip.isEmpty());
    const QString shoot = f.Path(QStringLiteral("shoot"));
    for (const QString &folder :
         {QStringLiteral("/sub/deeper"), QStringLiteral("/.cache"), QStringLiteral("/b-later")})
        ASSERT_TRUE(QDir().mkpath(shoot + folder));
    // Media in the folder, its sub-folders, a hidden folder; an earlier output of a.mp4 beside
    // it, a file TukPress already put in place of its source, a temporary, other files.
    for (const QString &name :
         {QStringLiteral("a.mp4"), QStringLiteral("a_x264.mp4"), QStringLiteral("b-later/e.MOV"),
          QStringLiteral("sub/b.mkv"), QStringLiteral("sub/deeper/c.ts"),
          QStringLiteral(".cache/d.mp4"), QStringLiteral("replaced.mp4"),
          QStringLiteral(".tuk-0123456789abcdef0123456789abcdef.mp4"),
          QStringLiteral(".tuk-fedcba9876543210fedcba9876543210.mp4")})
        ASSERT_TRUE(QFile::copy(clip, shoot + u'/' + name)) << name.toStdString();
    SourceReplacement replacement(shoot + QStringLiteral("/replaced.mp4"),
                                  {shoot + QStringLiteral("/replaced.mp4")});
    replacement.Commit(shoot + QStringLiteral("/.tuk-0123456789abcdef0123456789abcdef.mp4"),
                       shoot + QStringLiteral("/replaced.mp4"), false,
                       f.window->Session().Store().Directory(), {});
    for (const QString &name : {QStringLiteral("notes.txt"), QStringLiteral(".hidden")}) {
        QFile file(shoot + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Dragged from a file manager and dropped on the list.
    QWidget *list = f.window->Queue();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(shoot)});
    const QPoint at = list->mapTo(f.window.get(), list->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window.get(), &drop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Work().IsAdding(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Work().IsAdding(); }, 120000));

    QStringList added;
    for (const JobPtr &task : f.Work().Tasks().Jobs()) {
        added << QDir(shoot).relativeFilePath(task->Path());
        EXPECT_TRUE(task->Info().has_value()) << task->Path().toStdString();
    }
    EXPECT_EQ(added,
              (QStringList {QStringLiteral("a.mp4"), QStringLiteral("b-later/e.MOV"),
                            QStringLiteral("sub/b.mkv"), QStringLiteral("sub/deeper/c.ts")}));
    EXPECT_EQ(f.window->StatusFooter()->Status(),
              QStringLiteral("已添加 4 项；跳过 1 个非媒体文件（如 notes.txt）、1 个 TukPress "
                             "临时文件或备份、2 个隐藏文件或文件夹、1 个已由 TukPress "
                             "压缩并替换过的文件、1 个本批文件的输出"));

    // The folder can be picked from the blank area's menu as well.
    std::unique_ptr<QMenu> menu(f.window->BuildBlankContextMenu());
    auto *pick = menu->findChild<QAction *>(QStringLiteral("add-folder"));
    ASSERT_NE(pick, nullptr);
    EXPECT_TRUE(pick->isEnabled());
}

} // namespace
} // namespace tuk::test
