// The settings dialog as a user fills it in: what a save writes, a save that fails, and every
// way of leaving without saving.
#include "ui/SettingsDialog.h"
#include "platform/KnownFolders.h"
#include "platform/TukError.h"
#include "support/TestPrinters.h"
#include "ui_support/DialogDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace tuk::ui {
namespace {

using testing::Awaited;
using testing::Click;
using testing::OpenWindow;
using testing::PixelAt;

// Each test opens the settings dialog over m_current and records every save attempt in m_saves.
class SettingsDialogTest : public ::testing::Test
{
protected:
    SettingsDialogTest()
    {
        // The starting values differ from the defaults, so a save that drops or resets a field
        // shows up in the comparison with `expected`.
        m_current.Ffmpeg = QStringLiteral("/opt/old/ffmpeg");
        // The spaces around Custom2 must survive untouched, because custom values are kept as
        // typed.
        m_current.Custom2 = QStringLiteral(" 保留 ");
        m_current.PreferCrf = true;
    }

    // Opens the dialog; every save is recorded and fails with `failure` when one is given.
    std::unique_ptr<Awaited<std::optional<AppSettings>>> Open(QString failure = {})
    {
        // The save callback appends before it may throw, so m_saves also holds failed attempts; an
        // empty `failure` lets the save succeed.
        auto awaited = std::make_unique<Awaited<std::optional<AppSettings>>>([this, failure] {
            return ShowSettingsAsync(nullptr, m_current,
                                     QStringLiteral("/home/user/TukPress/AppSetting.Json"),
                                     [this, failure](const AppSettings &settings) {
                                         m_saves.append(settings);
                                         if (!failure.isEmpty())
                                             throw TukError::io(failure);
                                     });
        });
        // m_dialog is null when no SettingsDialog is open, and each test asserts on that first.
        m_dialog = OpenWindow<SettingsDialog>();
        return awaited;
    }

    // Returns null when no QLineEdit carries that object name.
    QLineEdit *Box(const char *name)
    {
        return m_dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // The box is cleared the way a user would do it, with Ctrl+A and then Delete, before typing.
    // An ASSERT here leaves only Retype, not the calling test.
    void Retype(const char *name, const QString &text)
    {
        QLineEdit *box = Box(name);
        ASSERT_NE(box, nullptr) << name;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        testing::TypeText(box, text);
    }

    AppSettings m_current;
    QList<AppSettings> m_saves;
    SettingsDialog *m_dialog = nullptr;
};

TEST_F(SettingsDialogTest, SavingTrimsPathsButKeepsCustomValuesAsTyped)
{
    auto awaited = Open();
    ASSERT_NE(m_dialog, nullptr);
    EXPECT_EQ(Box("settings-ffprobe")->placeholderText(),
              QStringLiteral("留空使用随附 tool/ffprobe"));
    EXPECT_EQ(Box("settings-default2")->placeholderText(),
              QDir(KnownFolders::videos()).filePath(QStringLiteral("Tuk视频压缩输出")));

    // The leading ideographic space (U+3000) and the trailing spaces are both trimmed from the
    // path.
    Retype("settings-ffmpeg", QStringLiteral("\u3000/usr/local/bin/ffmpeg  "));
    Retype("settings-default1", QStringLiteral(" /srv/视频 "));
    Retype("settings-custom1", QStringLiteral("  项目 A "));
    Retype("settings-lut2", QStringLiteral(" /luts/film.cube"));
    Click(m_dialog, QStringLiteral("保存"));
    ASSERT_TRUE(awaited->Wait());

    AppSettings expected = m_current;
    expected.Ffmpeg = QStringLiteral("/usr/local/bin/ffmpeg");
    expected.DefaultPath1 = QStringLiteral("/srv/视频");
    // Custom1 keeps its spaces, unlike the path fields.
    expected.Custom1 = QStringLiteral("  项目 A ");
    expected.Lut2 = QStringLiteral("/luts/film.cube");
    // Any save also sets DefaultPathsInitialized.
    expected.DefaultPathsInitialized = true;
    ASSERT_EQ(m_saves.size(), 1);
    EXPECT_EQ(m_saves[0], expected);
    // The dialog's result is the same value that was passed to the save callback.
    EXPECT_EQ(awaited->Result(), std::optional(expected));
}

TEST_F(SettingsDialogTest, WhatOutputsAndReplacementsKeepIsSavedAsClicked)
{
    // Every switch starts in a known state, and each one is clicked once to flip it.
    m_current.KeepDates = true;
    m_current.KeepSubtitles = false;
    m_current.TrashOriginals = false;
    auto awaited = Open();
    ASSERT_NE(m_dialog, nullptr);
    const struct
    {
        const char *name;
        const char *text;
        bool initially;
    } switches[] = {
        {"settings-keep-dates", "输出文件保留原文件日期", true},
        {"settings-keep-subtitles", "输出文件保留字幕（MKV 原样保留，MP4 转为 mov_text）", false},
        {"settings-trash-originals", "替换后将原文件移到回收站", false},
    };
    auto *area = m_dialog->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    for (const auto &s : switches) {
        auto *box = m_dialog->findChild<QCheckBox *>(QString::fromLatin1(s.name));
        ASSERT_NE(box, nullptr) << s.name;
        EXPECT_EQ(box->text(), QString::fromUtf8(s.text)) << s.name;
        EXPECT_EQ(box->isChecked(), s.initially) << s.name;
        // The switch is scrolled into view first, so the click at its centre lands on it and not
        // outside the scroll area's viewport.
        area->ensureWidgetVisible(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        EXPECT_EQ(box->isChecked(), !s.initially) << s.name;
    }
    Click(m_dialog, QStringLiteral("保存"));
    ASSERT_TRUE(awaited->Wait());

    AppSettings expected = m_current;
    expected.DefaultPathsInitialized = true;
    expected.KeepDates = false;
    expected.KeepSubtitles = true;
    expected.TrashOriginals = true;
    ASSERT_EQ(m_saves.size(), 1);
    EXPECT_EQ(m_saves[0], expected);
}

TEST_F(SettingsDialogTest, FailedSaveShowsTheMessageAndKeepsTheDialogOpen)
{
    // With this message every save throws, and the message must then appear in the dialog.
    auto awaited = Open(QStringLiteral("无法写入配置文件：没有访问权限"));
    ASSERT_NE(m_dialog, nullptr);
    auto *error = m_dialog->findChild<QLabel *>(QStringLiteral("settings-error"));
    EXPECT_FALSE(error->isVisible());

    Retype("settings-ffmpeg", QStringLiteral("/usr/bin/ffmpeg"));
    Click(m_dialog, QStringLiteral("保存"));
    // A failed save does not end the dialog: the awaited result is still pending and the typed
    // text stays.
    EXPECT_FALSE(awaited->Done());
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("无法写入配置文件：没有访问权限"));
    // Scrolled into view: the user clicked "保存" with the body at its top.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !error->visibleRegion().isEmpty(); }));
    EXPECT_EQ(Box("settings-ffmpeg")->text(), QStringLiteral("/usr/bin/ffmpeg"));

    m_dialog->close();
    ASSERT_TRUE(awaited->Wait());
    EXPECT_EQ(awaited->Result(), std::nullopt);
    // The one recorded save is the failed attempt; closing the dialog does not save again.
    EXPECT_EQ(m_saves.size(), 1);
}

TEST_F(SettingsDialogTest, ParallelEncodesAreAutomaticWhenEmptyAndRefusedWhenNoCount)
{
    auto awaited = Open();
    ASSERT_NE(m_dialog, nullptr);
    auto *error = m_dialog->findChild<QLabel *>(QStringLiteral("settings-error"));
    EXPECT_EQ(Box("settings-parallel")->text(), QString());
    EXPECT_EQ(Box("settings-parallel")->placeholderText(),
              QStringLiteral("留空为自动（按编码器留下的空闲核心）"));

    // "两个" is not a number and 65 is above the allowed 64, so both are refused before the save
    // callback runs.
    for (const QString &wrong : {QStringLiteral("两个"), QStringLiteral("65")}) {
        Retype("settings-parallel", wrong);
        Click(m_dialog, QStringLiteral("保存"));
        EXPECT_FALSE(awaited->Done());
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(),
                  QStringLiteral("同时编码的任务数请填写 1～64 之间的整数，留空为自动。"));
    }
    EXPECT_TRUE(m_saves.isEmpty());

    // Surrounding spaces are trimmed, so " 3 " saves as 3.
    Retype("settings-parallel", QStringLiteral(" 3 "));
    Click(m_dialog, QStringLiteral("保存"));
    ASSERT_TRUE(awaited->Wait());
    ASSERT_EQ(m_saves.size(), 1);
    EXPECT_EQ(m_saves[0].ParallelEncodes, 3);
}

TEST_F(SettingsDialogTest, LeavingWithoutSavingChangesNothing)
{
    // Each of the three ways must end the dialog with no result and no save.
    const std::pair<const char *, std::function<void(SettingsDialog *)>> ways[] = {
        {"close box",
         [](SettingsDialog *dialog) {
             dialog->close();
         }},
        {"Esc",
         [](SettingsDialog *dialog) {
             QTest::keyClick(dialog, Qt::Key_Escape);
         }},
        {"取消",
         [](SettingsDialog *dialog) {
             Click(dialog, QStringLiteral("取消"));
         }},
    };
    for (const auto &[name, leave] : ways) {
        // The dialog is reopened on every pass, and m_dialog now points at the new one; m_saves
        // keeps growing across passes, so it must stay empty throughout.
        auto awaited = Open();
        ASSERT_NE(m_dialog, nullptr) << name;
        Retype("settings-ffprobe", QStringLiteral("/tmp/ffprobe"));
        leave(m_dialog);
        ASSERT_TRUE(awaited->Wait()) << name;
        EXPECT_EQ(awaited->Result(), std::nullopt) << name;
        EXPECT_TRUE(m_saves.isEmpty()) << name;
    }
}

TEST_F(SettingsDialogTest, LooksLikeTheOtherDialogs)
{
    // These values fill the dialog that is grabbed below.
    m_current.DefaultPath1 = QStringLiteral("/home/user/Documents/视频");
    m_current.DefaultPath2 = QStringLiteral("/home/user/Videos/Tuk视频压缩输出");
    m_current.Custom1 = QStringLiteral("项目A");
    m_current.Ffmpeg.clear();
    m_current.Custom2.clear();
    auto awaited = Open();
    ASSERT_NE(m_dialog, nullptr);
    // The dialog is expected at 620 by 760.
    EXPECT_EQ(m_dialog->size(), QSize(620, 760));
    const QImage image = testing::Grab(m_dialog, QStringLiteral("settings.png"));

    // A white body above the #F3F3F3 button bar with its accent "保存".
    QPushButton *save = testing::ButtonNamed(m_dialog, QStringLiteral("保存"));
    // PixelAt maps a point given in a child's coordinates into the dialog's grab; here it reads 4
    // px in from the left edge of "保存", at half its height.
    EXPECT_EQ(PixelAt(image, m_dialog, save, {4, save->height() / 2}), 0x0067C0u);
    // A point near the top left of the body's viewport.
    EXPECT_EQ(PixelAt(image, m_dialog, m_dialog->BodyArea()->viewport(), {4, 4}), 0xFFFFFFu);
    // A point 8 px in from the dialog's bottom left corner lies in the button bar.
    EXPECT_EQ(PixelAt(image, m_dialog, m_dialog, {8, m_dialog->height() - 8}), 0xF3F3F3u);
    m_dialog->close();
    EXPECT_TRUE(awaited->Wait());
}

} // namespace
} // namespace tuk::ui
