// The output bar for a selection: the path field, previews at a given time, the template
// popup, the run buttons, path edits, and the information panes.
#include "app/OutputBarView.h"
#include "AppParts.h"
#include "app/InfoPanesView.h"
#include "app/OutputPathEditor.h"
#include "core/MediaDescription.h"
#include "support/MediaJobBuilder.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace tuk;
using tuk::test::ProbedJob;

namespace {

// A fixed time keeps date variables stable: it renders {date} as 2026-03-07, {md} as 0307 and
// {time} as 14-05-09.
const QDateTime instant(QDate(2026, 3, 7), QTime(14, 5, 9));

// Sets both default paths and two folders but leaves {custom1} unset, so templates using it report
// the variable as unset.
PathVariables Variables()
{
    PathVariables variables;
    variables.DefaultPath1 = QStringLiteral("/out/one");
    variables.DefaultPath2 = QStringLiteral("/out/two");
    variables.Documents = QStringLiteral("/home/u/Documents");
    variables.Videos = QStringLiteral("/home/u/Videos");
    return variables;
}

// A preview as the user sees it: its text and, on hovering, its tool tip.
std::pair<QString, QString> Shown(const PathPreview &preview)
{
    return {preview.Text(), preview.ToolTip()};
}

JobPtr Task(const QString &path, const QString &pathTemplate = {})
{
    JobPtr job = ProbedJob(path);
    if (!pathTemplate.isEmpty())
        MediaJobBuilder(job)
            .Options([&](EncodeOptions &o) { o.OutputTemplate = pathTemplate; })
            .Build();
    return job;
}

// Joins the gtest fixture to AppParts, whose workspace and editor the path editor is built on;
// bases are built first, so both exist when paths is made.
class PathEdits : public ::testing::Test, protected tuk::test::AppParts
{
protected:
    OutputPathEditor paths {workspace, editor};

    JobPtr Add(const QString &name, const QString &pathTemplate = {})
    {
        JobPtr job = Task(QStringLiteral("/media/") + name, pathTemplate);
        workspace.Tasks().Append(job);
        return job;
    }
};

} // namespace

TEST(OutputBarView, PathFieldAndPreviewOfOneOrSeveralTemplates)
{
    const JobPtr a = Task(QStringLiteral("/media/a.mov"));
    const JobPtr b
        = Task(QStringLiteral("/clips/b.mp4"), QStringLiteral("{Source}\\{name}*{ec}.{f}"));
    const JobPtr c
        = Task(QStringLiteral("/media/c.mp4"), QStringLiteral("{default1}/{date}/{name}.{f}"));

    // The same template written with either separator is one template.
    const OutputBarView same = DescribeOutputBar({a, b}, true, {}, Variables(), instant);
    // b's backslash template matches a's default, so the field shows one template in forward-slash
    // form, while the resolved paths differ and the preview shows the several-paths marker with
    // each path on its own tooltip line.
    EXPECT_EQ(same.Path,
              (PathFieldView {QStringLiteral("{Source}/{name}*{ec}.{f}"),
                              QStringLiteral("请选择任务"), true}));
    EXPECT_EQ(same.Resolved.Text(), QStringLiteral("{多个路径}"));
    EXPECT_EQ(same.Resolved.ToolTip(), QStringLiteral("/media/a_h264.mp4\n/clips/b_h264.mp4"));

    const OutputBarView mixed = DescribeOutputBar({a, c}, true, {}, Variables(), instant);
    // Different templates leave the field empty with the marker as placeholder; the second
    // argument to DescribeOutputBar still enables it.
    EXPECT_EQ(mixed.Path, (PathFieldView {QString(), QStringLiteral("{多个路径}"), true}));

    // The preview uses the time it is given.
    const OutputBarView dated = DescribeOutputBar({c}, false, {}, Variables(), instant);
    EXPECT_EQ(Shown(dated.Resolved),
              (std::pair {QStringLiteral("/out/one/2026-03-07/c.mp4"),
                          QStringLiteral("/out/one/2026-03-07/c.mp4")}));
    // With false as that argument the field is disabled even for one task.
    EXPECT_FALSE(dated.Path.Enabled);

    // A difference after a run of equal paths, and equal paths only.
    const JobPtr again = Task(QStringLiteral("/media/a.mov"));
    // The tooltip holds each distinct path once, in order of first appearance, so a and again give
    // one line and b the next.
    EXPECT_EQ(Shown(ResolvedPreview({a, again, b}, Variables(), instant)),
              (std::pair {QStringLiteral("{多个路径}"),
                          QStringLiteral("/media/a_h264.mp4\n/clips/b_h264.mp4")}));
    // When all resolve alike the path itself is shown, not the marker.
    EXPECT_EQ(
        Shown(ResolvedPreview({a, again}, Variables(), instant)),
        (std::pair {QStringLiteral("/media/a_h264.mp4"), QStringLiteral("/media/a_h264.mp4")}));

    const OutputBarView none = DescribeOutputBar({}, false, {}, Variables(), instant);
    // No tasks: an empty, disabled field with the choose-a-task placeholder, and an empty preview.
    EXPECT_EQ(none.Path, (PathFieldView {QString(), QStringLiteral("请选择任务"), false}));
    EXPECT_EQ(Shown(none.Resolved), (std::pair {QString(), QString()}));
}

TEST(OutputBarView, PreviewShowsWhyAPathCannotBeMade)
{
    // Built bare, without probing, so no media info is known.
    auto unprobed = std::make_shared<MediaJob>(QStringLiteral("/media/new.mp4"));
    const JobPtr probed = Task(QStringLiteral("/media/a.mp4"));
    const struct
    {
        const MediaJob *job;
        QString pathTemplate;
        QString preview;
    } cases[] = {
        {unprobed.get(), QStringLiteral("{Source}/{name}.{f}"), QStringLiteral("媒体尚未探测")},
        {probed.get(), QStringLiteral("{Source}/{Name}.{f}"), QStringLiteral("未知变量：{Name}")},
        {probed.get(), QStringLiteral("{custom1}/{name}.{f}"),
         QStringLiteral("变量未设置：{custom1}")},
        {probed.get(), QStringLiteral("{多个路径}"),
         QStringLiteral("{多个路径}仅用于界面显示，请填写实际路径模板。")},
        {probed.get(), QStringLiteral("{Source}/{md}-{time}-{name}.{f}"),
         QStringLiteral("/media/0307-14-05-09-a.mp4")},
    };
    // A path that cannot be made is reported as text in its place: unprobed media, an unknown
    // variable (names are case-sensitive, so {Name} is not {name}), an unset one, and the marker
    // used as a template; the last case resolves {md} and {time} from the fixed instant.
    for (const auto &c : cases)
        EXPECT_EQ(PreviewPath(*c.job, c.pathTemplate, Variables(), instant), c.preview)
            << c.pathTemplate.toStdString();
}

TEST(OutputBarView, TemplatePopupPreviewsEveryChoiceForTheSelection)
{
    // An empty selection offers no choices at all, not choices with empty previews.
    EXPECT_TRUE(TemplateChoices({}, Variables(), instant).isEmpty());

    const JobPtr a = Task(QStringLiteral("/media/a.mov"));
    const JobPtr b = Task(QStringLiteral("/clips/b.mp4"));
    const QList<TemplateChoiceView> choices = TemplateChoices({a, b}, Variables(), instant);
    // One entry per template of PathTemplates::Choices, in the same order, each previewed across
    // the whole selection.
    ASSERT_EQ(choices.size(), 7);
    QStringList templates;
    for (const TemplateChoiceView &choice : choices)
        templates << choice.Template;
    EXPECT_EQ(templates, PathTemplates::Choices());
    EXPECT_EQ(Shown(choices[0].Preview),
              (std::pair {QStringLiteral("{多个路径}"),
                          QStringLiteral("/media/a_h264.mp4\n/clips/b_h264.mp4")}));
    // The second choice puts month and day before the name, giving 0307a_h264.mp4.
    EXPECT_EQ(choices[1].Preview.ToolTip(),
              QStringLiteral("/media/0307a_h264.mp4\n/clips/0307b_h264.mp4"));
    // A choice needing {custom1} shows the unset error as both text and tooltip instead of
    // dropping out of the list.
    EXPECT_EQ(Shown(choices[5].Preview),
              (std::pair {QStringLiteral("变量未设置：{custom1}"),
                          QStringLiteral("变量未设置：{custom1}")}));

    const QList<TemplateChoiceView> one = TemplateChoices({a}, Variables(), instant);
    // For one task the fourth choice resolves under the first default path.
    EXPECT_EQ(one[3].Preview.Text(), QStringLiteral("/out/one/a_h264.mp4"));
}

TEST(OutputBarView, LargeSelectionWithOneDifferentTaskAtTheEnd)
{
    JobList many;
    // 1500 tasks failing alike collapse into one error, shown as text and tooltip.
    for (int i = 0; i < 1500; ++i)
        many.append(
            Task(QStringLiteral("/media/%1.mp4").arg(i), QStringLiteral("{custom1}/{name}.{f}")));
    const QString unset = QStringLiteral("变量未设置：{custom1}");
    EXPECT_EQ(Shown(ResolvedPreview(many, Variables(), instant)), (std::pair {unset, unset}));

    // One unprobed task at the end turns the text into the marker, and the tooltip lists the two
    // distinct messages.
    many.append(std::make_shared<MediaJob>(QStringLiteral("/media/new.mp4")));
    const PathPreview preview = ResolvedPreview(many, Variables(), instant);
    EXPECT_EQ(Shown(preview),
              (std::pair {QStringLiteral("{多个路径}"), unset + QStringLiteral("\n媒体尚未探测")}));
}

TEST(OutputBarView, ResolvedPathTakesPartOfTheFieldBesideTheTemplateButton)
{
    // 536 leaves 230 for the resolved path; at 36 and below nothing is left.
    EXPECT_EQ(ResolvedPathWidth(536), 230);
    EXPECT_EQ(ResolvedPathWidth(36), 0);
    EXPECT_EQ(ResolvedPathWidth(10), 0);
}

TEST(OutputBarView, RunButtons)
{
    const struct
    {
        RunState state;
        RunButtonsView view;
    } cases[] = {
        {{false, false, false, true}, {false, QStringLiteral("开始编码"), true}},
        {{false, false, false, false}, {false, QStringLiteral("开始编码"), false}},
        // Files are still added: a run may start once one of them can be run.
        {{false, false, true, true}, {false, QStringLiteral("开始编码"), true}},
        {{false, false, true, false}, {false, QStringLiteral("开始编码"), false}},
        {{true, false, true, false}, {true, QStringLiteral("暂停"), true}},
        {{true, true, false, true}, {true, QStringLiteral("继续"), true}},
    };
    // While idle the button reads start and is enabled only when the last flag is set, whatever
    // the third; once the first flag is set it becomes pause, or continue when the second is set
    // too, and stays enabled.
    for (const auto &c : cases)
        EXPECT_EQ(DescribeRunButtons(c.state), c.view) << c.view.StartCaption.toStdString();
}

TEST(OutputBarView, FolderPickedKeepsTheFileNamePattern)
{
    const struct
    {
        PathStyle style;
        const char16_t *pathTemplate;
        const char16_t *folder;
        const char16_t *result;
    } cases[] = {
        {PathStyle::Windows, u"{Source}/{name}*{ec}.{f}", u"D:/out", u"D:\\out\\{name}*{ec}.{f}"},
        {PathStyle::Windows, u"{Source}\\{md}{name}.{f}", u"D:\\", u"D:\\{md}{name}.{f}"},
        {PathStyle::Windows, u"{name}.{f}", u"\\\\nas\\share", u"\\\\nas\\share\\{name}.{f}"},
        {PathStyle::Posix, u"{custom1}\\sub\\{name}_x.{f}", u"/new", u"/new/{name}_x.{f}"},
        {PathStyle::Posix, u"{Source}/{name}.{f}", u"/", u"/{name}.{f}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TemplateInFolder(QString::fromUtf16(c.pathTemplate), QString::fromUtf16(c.folder),
                                   c.style),
                  QString::fromUtf16(c.result))
            << QString::fromUtf16(c.pathTemplate).toStdString();
}

TEST(OutputBarView, EditorRewrittenInDisplayFormKeepsTheCaret)
{
    const QString slashes = QStringLiteral("D:/v/{name}.{f}");
    // The caret stays at 4 because each slash becomes one backslash, so the text keeps its length.
    EXPECT_EQ(NormalizePathEditor(slashes, 4, true, PathStyle::Windows),
              (EditorText {QStringLiteral("D:\\v\\{name}.{f}"), 4}));
    // A caret past the end is clamped to the text's length, here 15.
    EXPECT_EQ(NormalizePathEditor(slashes, 99, true, PathStyle::Windows)->Caret,
              int(slashes.size()));
    EXPECT_EQ(
        NormalizePathEditor(QStringLiteral("{Source}\\{name}.{f}"), 3, true, PathStyle::Posix),
        (EditorText {QStringLiteral("{Source}/{name}.{f}"), 3}));
    // The result is empty whenever nothing is rewritten: text already in display form, the third
    // argument false, empty text, or the marker.
    EXPECT_FALSE(
        NormalizePathEditor(QStringLiteral("D:\\v\\{name}.{f}"), 0, true, PathStyle::Windows));
    EXPECT_FALSE(NormalizePathEditor(slashes, 0, false, PathStyle::Windows));
    EXPECT_FALSE(NormalizePathEditor(QString(), 0, true, PathStyle::Windows));
    EXPECT_FALSE(NormalizePathEditor(QStringLiteral("{多个路径}"), 0, true, PathStyle::Windows));
}

TEST_F(PathEdits, EveryKeystrokeIsWrittenIntoTheEditableTasks)
{
    JobPtr a = Add(QStringLiteral("a.mp4"));
    JobPtr b = Add(QStringLiteral("b.mp4"), QStringLiteral("/x/{name}.{f}"));
    JobPtr running = Add(QStringLiteral("r.mp4"));
    MediaJobBuilder(a)
        .Options([&](EncodeOptions &o) { o.UserPresetId = QStringLiteral("/p/one.json"); })
        .Build();
    // a is given a finished result and a preset so that the edit below can be seen to clear both.
    a->Finish(tuk::test::PlacedResult(a->Path() + QStringLiteral(".out.mp4"), 1024));
    SetRunState(true, false, running);
    const Selection all {{a, b, running}, a};
    const QString runningTemplate = running->Options().OutputTemplate;

    paths.Shown(DescribePathField({a, b, running}, true));
    // a and b hold different templates, so the field was shown empty.
    EXPECT_TRUE(paths.LastPathText().isEmpty());
    // The marker the field shows for several templates is never written.
    EXPECT_FALSE(paths.TextChanged(all, QStringLiteral("{多个路径}"), false));
    EXPECT_EQ(b->Options().OutputTemplate, QStringLiteral("/x/{name}.{f}"));
    // With the last argument true nothing is written, even for a real path.
    EXPECT_FALSE(paths.TextChanged(all, QStringLiteral("/y"), true));

    // a and b take the text, while running keeps its template; a loses its preset and its
    // completion and returns to pending, and the text joins the last edited options that new files
    // take.
    ASSERT_TRUE(paths.TextChanged(all, QStringLiteral("/y"), false));
    for (const JobPtr &job : {a, b})
        EXPECT_EQ(job->Options().OutputTemplate, QStringLiteral("/y"));
    EXPECT_EQ(running->Options().OutputTemplate, runningTemplate);
    EXPECT_TRUE(a->Options().UserPresetId.isEmpty());
    EXPECT_FALSE(a->Completed());
    EXPECT_EQ(a->Status(), QStringLiteral("待处理"));
    ASSERT_TRUE(workspace.LastEditedOptions());
    EXPECT_EQ(workspace.LastEditedOptions()->OutputTemplate, QStringLiteral("/y"));
    // Showing the same text again is not an edit.
    EXPECT_FALSE(paths.TextChanged(all, QStringLiteral("/y"), false));

    // Nothing editable: nothing written.
    EXPECT_FALSE(paths.TextChanged({{running}, running}, QStringLiteral("/z"), false));
}

TEST_F(PathEdits, PickedFolderAndChosenTemplate)
{
    JobPtr a = Add(QStringLiteral("a.mp4"));
    JobPtr b = Add(QStringLiteral("b.mp4"), QStringLiteral("/old/{md}{name}.{f}"));
    JobPtr c = Add(QStringLiteral("c.mp4"), QStringLiteral("{custom2}\\{name}*x.{f}"));
    const Selection three {{a, b, c}, a};
    // Each task keeps its own file-name part, a's default pattern, b's {md} prefix and c's *x
    // suffix, and c's backslash is gone.
    paths.PickFolder(three, QStringLiteral("/new/out"));
    EXPECT_EQ(a->Options().OutputTemplate, QStringLiteral("/new/out/{name}*{ec}.{f}"));
    EXPECT_EQ(b->Options().OutputTemplate, QStringLiteral("/new/out/{md}{name}.{f}"));
    EXPECT_EQ(c->Options().OutputTemplate, QStringLiteral("/new/out/{name}*x.{f}"));
    // An empty folder changes nothing.
    paths.PickFolder(three, QString());
    EXPECT_EQ(a->Options().OutputTemplate, QStringLiteral("/new/out/{name}*{ec}.{f}"));

    const QString documents = PathTemplates::Choices().at(2);
    // Choosing a template replaces the whole template for each selected task, file name included.
    paths.ChooseTemplate(three, documents);
    for (const JobPtr &job : {a, b, c})
        EXPECT_EQ(job->Options().OutputTemplate, documents);
}

TEST(InfoPanesView, NothingOneOrSeveralTasks)
{
    // With nothing selected both panes say no file is chosen; only the output pane repeats that as
    // its tooltip.
    const InfoPanesView none = DescribeInfoPanes({}, Variables(), instant);
    EXPECT_EQ(none.Source,
              (InfoPaneView {QStringLiteral("源文件信息"), {}, QStringLiteral("未选择文件"), {}}));
    EXPECT_EQ(none.Output,
              (InfoPaneView {QStringLiteral("输出信息"),
                             {},
                             QStringLiteral("未选择文件"),
                             QStringLiteral("未选择文件")}));

    const JobPtr planned = Task(QStringLiteral("/media/a.mov"));
    const InfoPanesView one = DescribeInfoPanes({planned}, Variables(), instant);
    EXPECT_EQ(one.Source.Title, QStringLiteral("a.mov"));
    EXPECT_EQ(one.Source.TitleToolTip, QStringLiteral("/media/a.mov"));
    EXPECT_EQ(one.Source.Text, MediaDescription::Describe(*planned->Info(), false));
    EXPECT_EQ(one.Source.TextToolTip, one.Source.Text);
    // The output title adds the expected container in upper case, and its tooltip holds the
    // planned path.
    EXPECT_EQ(one.Output.Title, QStringLiteral("预计输出 · MP4"));
    EXPECT_EQ(one.Output.TitleToolTip, QStringLiteral("/media/a_h264.mp4"));
    EXPECT_EQ(one.Output.Text, QStringLiteral("视频：H.264  160x96  8bit-420\n音频：直拷  0声道"));

    // Replacing keeps the source's container; exporting nothing has no extension.
    MediaJobBuilder(planned).Options([&](EncodeOptions &o) { o.ReplaceSource = true; }).Build();
    EXPECT_EQ(DescribeOutputPane({planned}, Variables(), instant).Title,
              QStringLiteral("预计输出 · MOV"));
    MediaJobBuilder(planned)
        .Options([&](EncodeOptions &o) {
            o.Video = false;
            o.Audio = false;
        })
        .Build();
    // With neither stream exported there is no container, so the title ends in a dash and the text
    // says no output is chosen.
    const InfoPaneView nothing = DescribeOutputPane({planned}, Variables(), instant);
    EXPECT_EQ(nothing.Title, QStringLiteral("预计输出 · —"));
    EXPECT_EQ(nothing.Text, QStringLiteral("未选择输出"));

    auto unprobed = std::make_shared<MediaJob>(QStringLiteral("/media/broken.avi"));
    MediaJobBuilder(unprobed).Error(QStringLiteral("无法读取媒体：broken.avi")).Build();
    const InfoPanesView failed = DescribeInfoPanes({unprobed}, Variables(), instant);
    // A failed probe shows its error as the source text, while the output pane reports the media
    // as not yet probed.
    EXPECT_EQ(failed.Source.Text, QStringLiteral("无法读取媒体：broken.avi"));
    EXPECT_EQ(failed.Output,
              (InfoPaneView {QStringLiteral("预计输出 · MP4"),
                             {},
                             QStringLiteral("媒体尚未探测"),
                             QStringLiteral("媒体尚未探测")}));
}

TEST(InfoPanesView, CompletedTaskDescribesItsOutput)
{
    const JobPtr done = Task(QStringLiteral("/media/a.mov"));
    MediaJobBuilder(done)
        .Completed(true)
        .LastOutput(QStringLiteral("/media/a_h265.mkv"))
        .OutputBytes(1536)
        .Build();
    // The pane describes the output through OutputInfo, here the source's info changed to 80 × 48
    // HEVC at the last output path.
    MediaInfo output = *done->Info();
    output.Path = done->LastOutput();
    output.Width = 80;
    output.Height = 48;
    output.VideoEncoding = QStringLiteral("hevc");
    MediaJobBuilder(done).OutputInfo(output).Build();
    const InfoPaneView pane = DescribeOutputPane({done}, Variables(), instant);
    // A completed task names its real output file, and 1536 bytes read as 1.50 KB, so a KB here is
    // 1024 bytes.
    EXPECT_EQ(pane.Title, QStringLiteral("输出 · a_h265.mkv"));
    EXPECT_EQ(pane.TitleToolTip, QStringLiteral("/media/a_h265.mkv"));
    EXPECT_TRUE(
        pane.Text.startsWith(QStringLiteral("MKV · 1.50 KB\n视频：H.265  时长 00:02  80x48")))
        << pane.Text.toStdString();
    EXPECT_EQ(pane.TextToolTip, pane.Text);

    // Several tasks: the count of completed ones and each distinct kind of output.
    const JobPtr audioOnly = Task(QStringLiteral("/media/b.mp4"));
    MediaJobBuilder(audioOnly)
        .Options([&](EncodeOptions &o) {
            o.Video = false;
            o.AudioMode = AudioMode::Mp3128;
        })
        .Build();
    const JobPtr nothing = Task(QStringLiteral("/media/c.mp4"));
    MediaJobBuilder(nothing)
        .Options([&](EncodeOptions &o) {
            o.Video = false;
            o.Audio = false;
        })
        .Build();
    const JobPtr planned = Task(QStringLiteral("/media/d.mp4"));
    const InfoPanesView several
        = DescribeInfoPanes({done, audioOnly, nothing, planned}, Variables(), instant);
    // Several tasks show completed over selected, then one kind per task in selection order:
    // planned ones by their expected container, the one exporting nothing by its own label.
    EXPECT_EQ(several.Output,
              (InfoPaneView {QStringLiteral("输出信息"),
                             {},
                             QStringLiteral("已完成 1 / 4\nMKV / MP3 / 未选输出 / MP4"),
                             QStringLiteral("已完成 1 / 4\nMKV / MP3 / 未选输出 / MP4")}));
    EXPECT_EQ(several.Source.Title, QStringLiteral("源文件信息"));
    // The source pane counts the selection and sums durations: each probed source lasts 00:02, as
    // the output copied from it shows, so four make 00:08.
    EXPECT_TRUE(several.Source.Text.startsWith(QStringLiteral("已选中 4 个任务\n总时长：00:08")));
    // With several tasks the source pane has no tooltips.
    EXPECT_TRUE(several.Source.TitleToolTip.isEmpty() && several.Source.TextToolTip.isEmpty());
}
