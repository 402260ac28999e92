// User presets in the window's terms: the save dialog's checks, choices and path preview, the
// save itself, and applying a preset through the chooser with the replacement confirmation.
#include "AppParts.h"
#include "app/PresetSaveRules.h"
#include "app/UserPresetApply.h"
#include "platform/TukError.h"
#include "storage/UserPresetStore.h"
#include "support/MediaJobBuilder.h"

#include "support/TestPrinters.h"

#include <QCoroTask>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuk;
using tuk::test::ProbedJob;

namespace {

// A fixed opening time, so the {date} variable in path previews expands to a stable value.
const QDateTime openedAt(QDate(2026, 3, 7), QTime(9, 30));

// Fills only the name and a slash template. The other choices keep their defaults, which the first
// refusal case shows are accepted.
PresetSaveChoices Named(const QString &name)
{
    PresetSaveChoices choices;
    choices.Name = name;
    choices.PathText = QStringLiteral("{Source}/{name}.{f}");
    return choices;
}

class PresetFlow : public ::testing::Test, protected tuk::test::AppParts
{
protected:
    JobPtr Add(const QString &name)
    {
        JobPtr job = ProbedJob(QStringLiteral("/media/") + name);
        workspace.Tasks().Append(job);
        return job;
    }
    // Runs the async apply to completion with QCoro::waitFor so the outcome can be checked
    // directly. The fixture's prompts record each question and give the preset answer.
    UserPresetApplied Apply(const Selection &selection, const QList<LoadedUserPreset> &presets,
                            int index)
    {
        return QCoro::waitFor(
            ApplyUserPresetAsync(workspace, editor, arming, selection, presets, index));
    }
    void Choose(const Selection &selection, const QList<LoadedUserPreset> &presets, int index)
    {
        QCoro::waitFor(ChoosePresetAsync(workspace, editor, arming, selection, presets, index));
    }
};

// Builds a loaded preset whose file path is derived from its name.
LoadedUserPreset UserPreset(const QString &name, UserPresetSections sections)
{
    return {QStringLiteral("/presets/") + name + QStringLiteral(".json"),
            UserPresetFile {1, name, sections}};
}

} // namespace

TEST(PresetSaveRules, ChecksInTheirOrder)
{
    // Copies the choices, applies one change and returns the copy, so each case differs from Named
    // in a single way.
    const auto without = [](PresetSaveChoices choices, auto change) {
        change(choices);
        return choices;
    };
    const auto noSections = [](PresetSaveChoices &c) {
        c.Video = c.Audio = c.Other = c.Path = false;
    };
    const QString length = QStringLiteral("预设名称长度必须为 1～80 个字符。");
    const QString reserved = QStringLiteral("该名称由软件内置预设使用，请换一个名称。");
    const struct
    {
        PresetSaveChoices choices;
        QString refusal;
    } cases[] = {
        {Named(QStringLiteral("小文件")), {}},
        {Named(QString(80, u'长')), {}},
        {Named(QStringLiteral("   ")), length},
        {Named(QString(81, u'长')), length},
        {Named(QStringLiteral(" 原片留档（高） ")), reserved},
        {Named(QStringLiteral("（自定义）")), reserved},
        {Named(QStringLiteral("互联网分享（小）")), reserved},
        {without(Named(QStringLiteral("（自定义）")), noSections), reserved},
        {without(Named(QStringLiteral("x")), noSections),
         QStringLiteral("请至少选择一项预设范围。")},
        {without(Named(QStringLiteral("x")),
                 [](PresetSaveChoices &c) { c.PathText = QStringLiteral(" "); }),
         QStringLiteral("导出路径不能为空。")},
        {without(Named(QStringLiteral("x")),
                 [](PresetSaveChoices &c) {
                     c.Path = false;
                     c.PathText.clear();
                 }),
         {}},
    };
    // The expected refusals fix the order of checks. Length after trimming (1 to 80) comes first,
    // then built-in names, also trimmed. The built-in check runs before the section check, as the
    // reserved name with no sections shows. Then comes at least one section, then a non-blank path
    // text, which is refused only while the Path section is on.
    for (const auto &c : cases)
        EXPECT_EQ(PresetSaveRefusal(c.choices), c.refusal) << c.choices.Name.toStdString();
}

TEST(PresetSaveRules, ChoicesTheDialogOpensWithAndItsPathPreview)
{
    EncodeOptions options;
    options.OutputTemplate = QStringLiteral("{Source}\\{name}.{f}");
    options.CheckFrames = true;
    // InitialFor turns backslashes in the template into slashes. It keeps CheckFrames, and enables
    // its box, only when ReplaceSource is set, and turning replacement off clears both.
    PresetSaveChoices choices = PresetSaveChoices::InitialFor(options);
    EXPECT_EQ(choices.PathText, QStringLiteral("{Source}/{name}.{f}"));
    EXPECT_FALSE(choices.CheckFrames || choices.CheckFramesEnabled());
    options.ReplaceSource = true;
    choices = PresetSaveChoices::InitialFor(options);
    EXPECT_TRUE(choices.CheckFrames && choices.CheckFramesEnabled());
    choices.SetReplaceSource(false);
    EXPECT_FALSE(choices.CheckFrames || choices.CheckFramesEnabled());

    const JobPtr task = ProbedJob(QStringLiteral("/media/a.mov"));
    const PathVariables variables;
    choices = Named(QStringLiteral("x"));
    choices.PathText = QStringLiteral("/out/{date}/{name}.{f}");
    // With replacement off, {f} gives .mp4 for the .mov source. {Name} is unknown though {name} is
    // known, and its error fills both the line and the path. With Path off, there is no path.
    EXPECT_EQ(DescribePresetPath(*task, choices, variables, openedAt),
              (PresetPathPreview {QStringLiteral("完整路径：/out/2026-03-07/a.mp4"),
                                  QStringLiteral("/out/2026-03-07/a.mp4")}));
    // The dialog's own switches decide the path: a replacing preset keeps the source's name.
    choices.ReplaceSource = true;
    EXPECT_EQ(DescribePresetPath(*task, choices, variables, openedAt).Text,
              QStringLiteral("完整路径：/out/2026-03-07/a.mov"));
    choices.PathText = QStringLiteral("/out/{Name}.{f}");
    EXPECT_EQ(DescribePresetPath(*task, choices, variables, openedAt),
              (PresetPathPreview {QStringLiteral("完整路径：未知变量：{Name}"),
                                  QStringLiteral("未知变量：{Name}")}));
    choices.Path = false;
    EXPECT_EQ(DescribePresetPath(*task, choices, variables, openedAt),
              (PresetPathPreview {QStringLiteral("完整路径：未包含导出路径"), {}}));
    // An unprobed job has nothing to preview.
    const MediaJob unprobed(QStringLiteral("/media/new.mp4"));
    EXPECT_EQ(DescribePresetPath(unprobed, Named(QStringLiteral("x")), variables, openedAt).Text,
              QStringLiteral("完整路径：媒体尚未探测"));
}

TEST_F(PresetFlow, SavingMarksTheEditableSelection)
{
    QTemporaryDir dir;
    const UserPresetStore store(dir.path());
    JobPtr a = Add(QStringLiteral("a.mp4"));
    JobPtr running = Add(QStringLiteral("r.mp4"));
    SetRunState(true, false, running);
    const Selection both {{a, running}, a};
    // The running task cannot take the preset mark, so the save source is the current job a. With
    // only the running task selected, there is none.
    EXPECT_EQ(PresetSaveSource(workspace, both), a);
    EXPECT_EQ(PresetSaveSource(workspace, {{running}, running}), nullptr);

    try {
        // A reserved name throws TukError before anything is written, so the store stays empty.
        SaveUserPreset(workspace, both, store, Named(QStringLiteral("原片留档（高）")),
                       a->Options());
        ADD_FAILURE() << "a built-in name was saved";
    } catch (const TukError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("该名称由软件内置预设使用，请换一个名称。"));
    }
    EXPECT_TRUE(store.Load().isEmpty());

    PresetSaveChoices choices = Named(QStringLiteral(" 小文件 "));
    choices.Audio = false;
    choices.PathText = QStringLiteral("{Source}\\{name}.{f}");
    // The name is trimmed, the template's backslashes become slashes, and the Audio section is
    // left out. Only a, not the running task, gets the preset id.
    const LoadedUserPreset saved = SaveUserPreset(workspace, both, store, choices, a->Options());
    EXPECT_EQ(store.Load(), QList<LoadedUserPreset> {saved});
    EXPECT_EQ(saved.Value.Name, QStringLiteral("小文件"));
    ASSERT_TRUE(saved.Value.Sections);
    EXPECT_FALSE(saved.Value.Sections->Audio);
    ASSERT_TRUE(saved.Value.Sections->Path);
    EXPECT_EQ(saved.Value.Sections->Path->Template, QStringLiteral("{Source}/{name}.{f}"));
    EXPECT_EQ(a->Options().UserPresetId, saved.Path);
    EXPECT_TRUE(running->Options().UserPresetId.isEmpty());
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("已保存预设：小文件"));
}

TEST_F(PresetFlow, PresetThatReplacesSourcesAsksFirstAndWarnsAfter)
{
    JobPtr a = Add(QStringLiteral("a.MXF"));
    JobPtr b = Add(QStringLiteral("b.mp4"));
    const Selection both {{a, b}, a};
    UserPresetSections sections;
    sections.ReplaceSource = true;
    sections.Audio = UserAudioPreset {false, {}, {}, {}};
    const QList<LoadedUserPreset> presets {UserPreset(QStringLiteral("替换"), sections)};
    const EncodeOptions before = a->Options();

    // Declining leaves the options unchanged and shows no message afterwards. Accepting applies
    // the preset to both tasks and then warns once, naming the .MXF source.
    prompts.Answer = false;
    EXPECT_EQ(Apply(both, presets, 0), UserPresetApplied::Declined);
    EXPECT_EQ(prompts.Confirmations.size(), 1);
    EXPECT_EQ(a->Options(), before);
    EXPECT_TRUE(prompts.Messages.isEmpty());

    prompts.Answer = true;
    EXPECT_EQ(Apply(both, presets, 0), UserPresetApplied::Applied);
    EXPECT_EQ(prompts.Confirmations.size(), 2);
    for (const JobPtr &job : {a, b}) {
        EXPECT_TRUE(job->Options().ReplaceSource);
        EXPECT_FALSE(job->Options().Audio);
        EXPECT_EQ(job->Options().UserPresetId, presets[0].Path);
    }
    ASSERT_EQ(prompts.Messages.size(), 1);
    EXPECT_EQ(prompts.Messages[0].first, QStringLiteral("特殊封装格式提醒"));
    EXPECT_TRUE(prompts.Messages[0].second.contains(QStringLiteral(".MXF")));
    EXPECT_EQ(workspace.StatusText(), QStringLiteral("已应用预设：替换"));

    // Every task already replaces: no question.
    const JobPtr c = Add(QStringLiteral("c.mp4"));
    // The builder sets replacement on c directly, and a already replaces after the accepted apply
    // above. So the count below stays at 2.
    MediaJobBuilder(c).Options([&](EncodeOptions &o) { o.ReplaceSource = true; }).Build();
    EXPECT_EQ(Apply({{a, c}, c}, presets, 0), UserPresetApplied::Applied);
    EXPECT_EQ(prompts.Confirmations.size(), 2);
}

TEST_F(PresetFlow, PresetChangesOnlyWhatItCarries)
{
    JobPtr a = Add(QStringLiteral("a.mp4"));
    MediaJobBuilder(a)
        .Options([&](EncodeOptions &o) {
            o.SetEncoding(0);
            o.Transform = VideoTransform::Rotate180;
        })
        .Build();
    UserPresetSections sections;
    sections.Audio = UserAudioPreset {true, QStringLiteral("mp3128"), {}, {}};
    sections.Overwrite = true;
    const QList<LoadedUserPreset> presets {UserPreset(QStringLiteral("音频"), sections)};
    // The expected result is a's own options with only the preset's audio mode, overwrite flag and
    // id changed. Encoding and rotation stay.
    EncodeOptions expected = a->Options();
    expected.AudioMode = AudioMode::Mp3128;
    expected.Overwrite = true;
    expected.UserPresetId = presets[0].Path;

    // Index 5 reaches presets[0] here, as the expected options show. No confirmation is asked,
    // since this preset does not replace sources.
    Choose({{a}, a}, presets, 5);
    EXPECT_EQ(a->Options(), expected);
    EXPECT_TRUE(prompts.Confirmations.isEmpty());
}

TEST_F(PresetFlow, ChooserEntries)
{
    JobPtr a = Add(QStringLiteral("a.mp4"));
    const Selection one {{a}, a};
    MediaJobBuilder(a).Options([&](EncodeOptions &o) { o.SetQuality(22, true); }).Build();
    const EncodeOptions custom = a->Options();
    // Counts the workspace's refresh requests.
    QSignalSpy refreshes(&workspace, &Workspace::RefreshRequested);

    // "（自定义）" changes nothing; the refresh shows the task's own preset again.
    Choose(one, {}, 4);
    EXPECT_EQ(a->Options(), custom);
    EXPECT_EQ(refreshes.count(), 1);
    // A user preset that is gone only refreshes too.
    EXPECT_EQ(Apply(one, {}, 0), UserPresetApplied::NothingToApply);
    EXPECT_EQ(a->Options(), custom);

    // Index 3 is a built-in entry. Choosing it replaces the custom quality, so the options are
    // recognized as ShareSmall.
    Choose(one, {}, 3);
    EXPECT_EQ(a->Options().RecognizedPreset(), Preset::ShareSmall);
}
