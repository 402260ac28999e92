// The context menus' items for each state of the selection and the run: which a user can choose,
// and which caption the skip item shows.
#include "app/ContextMenuView.h"
#include "AppParts.h"

#include "support/TestPrinters.h"

#include <gtest/gtest.h>

using namespace tuk;
using tuk::test::ProbedJob;

namespace {

// Prints every flag of a menu view on one line, so a failed comparison shows which items differ
// rather than only that the two views differ.
std::string Describe(const TaskMenuView &v)
{
    return QStringLiteral("open=%1 trial=%2 skip=%3 unskip=%4 duplicate=%5 folder=%6 remove=%7")
        .arg(v.Open)
        .arg(v.Trial)
        .arg(v.Skip)
        .arg(v.Unskip)
        .arg(v.Duplicate)
        .arg(v.Folder)
        .arg(v.Remove)
        .toStdString();
}

} // namespace

// Each case sets the run state and a selection, then compares the whole menu view, so an item that
// appears when it should not fails as well as one that is missing.
TEST(ContextMenuView, TaskMenuItemsFollowTheSelectionAndTheRun)
{
    tuk::test::AppParts parts;
    // One task in each state the menu treats differently; the cases below pick from these six.
    const auto [eligible, running, completed, replaced, skipped, unprobed]
        = tuk::test::TaskInEachState::Make();
    // The tasks go into the workspace's list, which DescribeTaskMenu is given along with the
    // selection.
    parts.workspace.Tasks().Insert(0, {eligible, running, completed, replaced, skipped, unprobed});

    // Adding stands for files being added, set through SetAdding; Running sets the run state with
    // the running task as the one under way.
    enum class Run { Idle, Running, Adding };
    const struct
    {
        const char *name;
        JobList selected;
        // The current row may lie outside the selection: with eligible and replaced selected and
        // skipped current, the open item follows the first selected task, eligible, so Open is
        // true, while with replaced current it is false.
        JobPtr current;
        Run run;
        // Fields left out of a case's initialiser stay false, so each case lists only the items it
        // expects enabled.
        TaskMenuView expected;
    } cases[] = {
        {.name = "nothing selected",
         .selected = {},
         .current = nullptr,
         .run = Run::Idle,
         .expected = {}},
        {.name = "an eligible task selected",
         .selected = {eligible},
         .current = eligible,
         .run = Run::Idle,
         .expected = {.Open = true,
                      .Trial = true,
                      .Skip = true,
                      .Duplicate = true,
                      .Folder = true,
                      .Remove = true}},
        {.name = "running task selected",
         .selected = {running},
         .current = running,
         .run = Run::Running,
         .expected = {.Open = true, .Folder = true}},
        {.name = "another task selected while running",
         .selected = {eligible},
         .current = eligible,
         .run = Run::Running,
         .expected
         = {.Open = true, .Skip = true, .Duplicate = true, .Folder = true, .Remove = true}},
        {.name = "a completed task is not skipped",
         .selected = {completed},
         .current = completed,
         .run = Run::Idle,
         .expected
         = {.Open = true, .Trial = true, .Duplicate = true, .Folder = true, .Remove = true}},
        {.name = "a replaced source cannot be opened",
         .selected = {replaced},
         .current = replaced,
         .run = Run::Idle,
         .expected = {.Folder = true}},
        {.name = "only skipped tasks: the item takes the mark away",
         .selected = {skipped},
         .current = skipped,
         .run = Run::Idle,
         .expected = {.Open = true,
                      .Trial = true,
                      .Skip = true,
                      .Unskip = true,
                      .Duplicate = true,
                      .Folder = true,
                      .Remove = true}},
        {.name = "an unprobed task cannot be tried",
         .selected = {unprobed},
         .current = unprobed,
         .run = Run::Idle,
         .expected
         = {.Open = true, .Skip = true, .Duplicate = true, .Folder = true, .Remove = true}},
        {.name = "two tasks: no trial, the current row is the one opened",
         .selected = {eligible, replaced},
         .current = replaced,
         .run = Run::Idle,
         .expected = {.Duplicate = true, .Folder = true, .Remove = true}},
        {.name = "the first selected when the current row is not selected",
         .selected = {eligible, replaced},
         .current = skipped,
         .run = Run::Idle,
         .expected = {.Open = true, .Duplicate = true, .Folder = true, .Remove = true}},
        {.name = "adding files",
         .selected = {eligible},
         .current = eligible,
         .run = Run::Adding,
         .expected = {.Open = true, .Folder = true}},
    };
    // Every case sets both run flags afresh, so no state carries over from the case before.
    for (const auto &c : cases) {
        parts.SetRunState(c.run == Run::Running, false, c.run == Run::Running ? running : nullptr);
        parts.SetAdding(c.run == Run::Adding);
        const TaskMenuView view = DescribeTaskMenu(parts.workspace, {c.selected, c.current});
        EXPECT_EQ(view, c.expected) << c.name << "\n  got      " << Describe(view)
                                    << "\n  expected " << Describe(c.expected);
    }
}

// With no tasks only Add is offered, one task enables Clear, and adding files disables both.
TEST(ContextMenuView, BlankMenuAddsAndClears)
{
    tuk::test::AppParts parts;
    EXPECT_EQ(DescribeBlankMenu(parts.workspace), (BlankMenuView {.Add = true}));
    parts.workspace.Tasks().Append(ProbedJob(QStringLiteral("/media/a.mp4")));
    EXPECT_EQ(DescribeBlankMenu(parts.workspace), (BlankMenuView {.Add = true, .Clear = true}));
    parts.SetAdding(true);
    EXPECT_EQ(DescribeBlankMenu(parts.workspace), BlankMenuView {});
}
