// The frame's values for each state of the list, the selection and the run: which buttons a
// user can press, the start button's caption, the count and the hint.
#include "app/WindowView.h"
#include "AppParts.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace tuk;
using tuk::test::ProbedJob;

namespace {

// One expected row: the states a table case checks; what a row leaves out is disabled.
struct Buttons
{
    // Also the expected state of the output path field: the loop checks OutputPathEnabled against
    // this same flag, so a row that sets editable expects both on.
    bool editable = false;
    bool add = false;
    bool remove = false;
    bool clear = false;
    bool retry = false;
    bool settings = false;
    bool savePreset = false;
    bool stop = false;
    bool start = false;
};

} // namespace

// Each row builds a fresh TaskListModel from its tasks, describes it with its selection and run
// flags and checks every field; the count text, the empty hint and the clear-queue line are not
// stored in the row but worked out from the row's task list and its Running flag.
TEST(WindowView, ButtonsCaptionCountAndHintFollowTheState)
{
    // One task in each state the view tells apart, named by the structured binding so rows can mix
    // them freely.
    const auto [eligible, running, completed, replaced, skipped, unprobed]
        = tuk::test::TaskInEachState::Make();
    // Never inserted into any list, so the last row can show that selecting a task the list does
    // not hold enables nothing that needs a selection: no remove, edit or retry.
    const JobPtr stranger = ProbedJob(QStringLiteral("/media/gone.mp4"));

    const RunFlags idle;
    const RunFlags adding {.Adding = true};
    // Arriving holds the eligible task while files come in; with it the row expects every button
    // off, start included, where plain adding still leaves start on.
    const RunFlags addingHeld {.Adding = true, .Arriving = {eligible.get()}};
    // Held and RunningTask both name the running task; the rows that select only that task expect
    // no remove or edit, while selecting another task as well turns them back on.
    const RunFlags runningFlags {
        .Running = true, .RunningTask = running.get(), .Held = {running.get()}};
    const RunFlags paused {
        .Running = true, .Paused = true, .RunningTask = running.get(), .Held = {running.get()}};
    const RunFlags runningAndAdding {
        .Running = true, .Adding = true, .RunningTask = running.get(), .Held = {running.get()}};

    // The caption is a UTF-16 literal, turned into a QString in the loop with QString::fromUtf16.
    const struct
    {
        const char *name;
        JobList tasks;
        JobList selected;
        RunFlags flags;
        Buttons expected;
        const char16_t *caption;
    } cases[] = {
        {"empty list", {}, {}, idle, {.add = true, .settings = true}, u"开始编码"},
        {"an eligible task selected",
         {eligible, completed},
         {eligible},
         idle,
         {.editable = true,
          .add = true,
          .remove = true,
          .clear = true,
          .retry = true,
          .settings = true,
          .savePreset = true,
          .start = true},
         u"开始编码"},
        {"nothing eligible",
         {completed, replaced, skipped, unprobed},
         {completed},
         idle,
         {.editable = true,
          .add = true,
          .remove = true,
          .clear = true,
          .retry = true,
          .settings = true,
          .savePreset = true},
         u"开始编码"},
        {"adding files: a probed task can be run",
         {eligible},
         {eligible},
         adding,
         {.start = true},
         u"开始编码"},
        {"adding files: the probed task is not let go yet",
         {eligible, unprobed},
         {eligible},
         addingHeld,
         {},
         u"开始编码"},
        {"running, its own task selected",
         {eligible, running},
         {running},
         runningFlags,
         {.add = true, .clear = true, .stop = true, .start = true},
         u"暂停"},
        {"running, another task selected",
         {eligible, running},
         {eligible, running},
         runningFlags,
         {.editable = true,
          .add = true,
          .remove = true,
          .clear = true,
          .retry = true,
          .stop = true,
          .start = true},
         u"暂停"},
        {"paused", {running}, {}, paused, {.add = true, .stop = true, .start = true}, u"继续"},
        {"running while adding",
         {running},
         {running},
         runningAndAdding,
         {.stop = true, .start = true},
         u"暂停"},
        {"a replaced task is removable, not editable",
         {eligible, replaced},
         {replaced},
         idle,
         {.add = true, .remove = true, .clear = true, .settings = true, .start = true},
         u"开始编码"},
        {"a task no longer listed counts for nothing",
         {eligible},
         {stranger},
         idle,
         {.add = true, .clear = true, .settings = true, .start = true},
         u"开始编码"},
    };
    for (const auto &c : cases) {
        TaskListModel tasks;
        tasks.Insert(0, c.tasks);
        // The selection's second member is null in every row; the workspace test below passes a
        // job there.
        const WindowView view = DescribeWindow(tasks, {c.selected, nullptr}, c.flags);
        const Buttons &e = c.expected;
        EXPECT_EQ(view.Editable, e.editable) << c.name;
        EXPECT_EQ(view.AddFilesEnabled, e.add) << c.name;
        EXPECT_EQ(view.RemoveEnabled, e.remove) << c.name;
        EXPECT_EQ(view.ClearEnabled, e.clear) << c.name;
        EXPECT_EQ(view.RetryEnabled, e.retry) << c.name;
        EXPECT_EQ(view.SettingsEnabled, e.settings) << c.name;
        EXPECT_EQ(view.SavePresetEnabled, e.savePreset) << c.name;
        EXPECT_EQ(view.OutputPathEnabled, e.editable) << c.name;
        EXPECT_EQ(view.StopEnabled, e.stop) << c.name;
        EXPECT_EQ(view.StartEnabled, e.start) << c.name;
        EXPECT_EQ(view.StartCaption, QString::fromUtf16(c.caption)) << c.name;
        // Paused flags keep Running true, so the paused row expects this line hidden as well.
        EXPECT_EQ(view.ClearQueueLine, !c.flags.Running) << c.name;
        EXPECT_TRUE(view.LogEnabled) << c.name;
        EXPECT_TRUE(view.AboutEnabled) << c.name;
        // The count is the number of listed tasks followed by the unit text: two tasks give "2"
        // and then the suffix.
        EXPECT_EQ(view.TaskCountText, QString::number(c.tasks.size()) + QStringLiteral(" 项"))
            << c.name;
        EXPECT_EQ(view.EmptyHintVisible, c.tasks.isEmpty()) << c.name;
    }
}

// Goes through the workspace overload of DescribeWindow and the real actions, so the view is
// checked after RemoveSelected changes the list rather than against a hand-built model.
TEST(WindowView, FollowsTheWorkspaceAsTasksComeAndGo)
{
    tuk::test::AppParts parts;
    EXPECT_TRUE(DescribeWindow(parts.workspace, {}).EmptyHintVisible);
    const JobPtr job = ProbedJob(QStringLiteral("/media/a.mp4"));
    parts.workspace.Tasks().Append(job);
    const WindowView one = DescribeWindow(parts.workspace, {{job}, job});
    EXPECT_FALSE(one.EmptyHintVisible);
    EXPECT_EQ(one.TaskCountText, QStringLiteral("1 项"));
    EXPECT_TRUE(one.StartEnabled);
    // Removing the only task brings the empty hint back and turns start off.
    parts.actions.RemoveSelected({{job}, job});
    const WindowView none = DescribeWindow(parts.workspace, {});
    EXPECT_TRUE(none.EmptyHintVisible);
    EXPECT_FALSE(none.StartEnabled);
}
