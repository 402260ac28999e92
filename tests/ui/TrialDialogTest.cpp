// The trial dialog driven as a user drives it: the slider with the pointer and the keys, the
// time boxes by typing; then a real trial of a tiny clip with the segment it answered, and the
// result dialog of that trial.
#include "ui/TrialDialog.h"
#include "support/MediaJobBuilder.h"

#include "app/AppParts.h"
#include "app/QueueRunner.h"
#include "app/TrialModel.h"
#include "core/FormatSize.h"
#include "platform/TukError.h"
#include "support/MediaFixtures.h"
#include "support/TestPrinters.h"
#include "ui/TrialResultDialog.h"
#include "ui/TrimSlider.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk {
// Lets gtest print a TrialRange as "[start, end]" in failed EXPECT_EQ messages. Argument-dependent
// lookup finds it, so it has to sit in namespace tuk beside the type.
inline void PrintTo(const TrialRange &range, std::ostream *os)
{
    *os << "[" << range.Start << ", " << range.End << "]";
}
} // namespace tuk

namespace tuk::ui {
namespace {

// Returns the first visible top-level widget of type T, or nullptr when none is shown. The tests
// also use it to check that a dialog has closed once it has answered.
template<typename T>
T *OpenDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Matches on the accessible name, not the visible text. The first match wins, and nullptr means no
// button carries the name.
QPushButton *ButtonNamed(QWidget *root, const QString &name)
{
    for (QPushButton *button : root->findChildren<QPushButton *>())
        if (button->accessibleName() == name)
            return button;
    return nullptr;
}

// The open trial dialog's controls, found as a user finds them.
struct TrialControls
{
    // Each control is looked up by object name, and the confirm button by accessible name. A
    // control that is not found stays null, and Complete reports that before any test touches it.
    explicit TrialControls(TrialDialog *dialog)
        : dialog(dialog)
        , start(dialog->findChild<QLineEdit *>(QStringLiteral("trial-start")))
        , end(dialog->findChild<QLineEdit *>(QStringLiteral("trial-end")))
        , duration(dialog->findChild<QLabel *>(QStringLiteral("trial-duration")))
        , error(dialog->findChild<QLabel *>(QStringLiteral("trial-error")))
        , confirm(ButtonNamed(dialog, QStringLiteral("试压")))
    {
        // The slider is found by accessible name. Because slider starts as nullptr, Complete fails
        // when no child carries the name.
        for (QWidget *widget : dialog->findChildren<QWidget *>())
            if (widget->accessibleName() == QStringLiteral("试压范围"))
                slider = qobject_cast<TrimSlider *>(widget);
    }

    bool Complete() const { return start && end && duration && error && confirm && slider; }

    // Replaces the text the way a user does: select all and Backspace empty the box, then each
    // character arrives as its own key event. The dialog therefore reacts to every intermediate
    // edit, not only to the final text.
    static void Type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }

    // Seconds go through the slider's own X and are rounded to the nearest pixel. The y of 22 is
    // the middle of the slider's 44-pixel height.
    QPoint At(double seconds) const { return {qRound(slider->X(seconds)), 22}; }

    // Drags the start thumb past the end thumb with the pointer.
    void DragStartOntoEnd() const
    {
        // The press lands on the start thumb, so the start thumb takes the drag. Moving 40 pixels
        // past the end thumb asks for a start after the end, which the slider clamps to 1 ms
        // before it.
        const TrialRange range = slider->Range();
        QTest::mousePress(slider, Qt::LeftButton, {}, At(range.Start));
        QTest::mouseMove(slider, At(range.End) + QPoint(40, 0));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, At(range.End) + QPoint(40, 0));
    }

    TrialDialog *dialog;
    QLineEdit *start;
    QLineEdit *end;
    QLabel *duration;
    QLabel *error;
    QPushButton *confirm;
    TrimSlider *slider = nullptr;
};

// The message the dialog failed with (waitFor itself never returns from a failed task).
QCoro::Task<QString> FailureOf(QCoro::Task<std::optional<TrialRange>> asked)
{
    try {
        co_await asked;
    } catch (const TukError &error) {
        co_return error.message();
    }
    // An empty string means the task finished without throwing.
    co_return QString();
}

// Copies a probed job's media facts and changes only the duration. The path defaults to one shared
// by tests that do not care about it.
JobPtr JobOf(double duration, const QString &path = QStringLiteral("/videos/clip.mp4"))
{
    JobPtr job = tuk::test::ProbedJob(path);
    MediaInfo info = *job->Info();
    info.Duration = duration;
    return MediaJobBuilder(job).Info(info).Build();
}

TEST(TrialDialog, SliderAndBoxesAgreeOnTheExactSegment)
{
    const JobPtr job = JobOf(45);
    QCoro::Task<std::optional<TrialRange>> asked = ShowTrialDialogAsync(nullptr, *job);
    TrialDialog *dialog = OpenDialog<TrialDialog>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    TrialControls c(dialog);
    ASSERT_TRUE(c.Complete());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("试压一段"));
    EXPECT_EQ(c.start->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(c.end->text(), QStringLiteral("00:00:45"));
    EXPECT_EQ(c.duration->text(), QStringLiteral("试压片段时长：0分45秒"));
    EXPECT_TRUE(c.confirm->isEnabled());
    EXPECT_TRUE(c.error->text().isEmpty());

    // Right moves the start thumb a second on; Up selects the end thumb, Left pulls it back.
    QTest::keyClick(c.slider, Qt::Key_Right);
    QTest::keyClick(c.slider, Qt::Key_Up);
    QTest::keyClick(c.slider, Qt::Key_Left);
    // Worked through: the start goes 0 → 1 s and the end 45 → 44 s, so the segment is 44 − 1 = 43
    // s.
    EXPECT_EQ(c.start->text(), QStringLiteral("00:00:01"));
    EXPECT_EQ(c.end->text(), QStringLiteral("00:00:44"));
    EXPECT_EQ(c.duration->text(), QStringLiteral("试压片段时长：0分43秒"));

    // Typed seconds without minutes are no time: the button is off and the rule is shown.
    TrialControls::Type(c.start, QStringLiteral("90"));
    EXPECT_FALSE(c.confirm->isEnabled());
    EXPECT_EQ(c.error->text(), QStringLiteral("请输入有效时间：0 ≤ 开始 < 结束 ≤ 媒体时长。"));
    EXPECT_EQ(c.duration->text(), QStringLiteral("试压片段时长：—"));
    EXPECT_EQ(c.slider->Range(), (TrialRange {1, 44})) << "the slider keeps the last segment";
    // "0:01" is minutes and seconds, making the start 1 s again, which is valid against the 44 s
    // end.
    TrialControls::Type(c.start, QStringLiteral("0:01"));
    EXPECT_TRUE(c.confirm->isEnabled());
    EXPECT_TRUE(c.error->text().isEmpty());

    // A typed fraction moves the slider; dragging the start thumb onto the end thumb stops
    // 1 ms before it, at 12.345 s, and the box shows whole seconds only.
    TrialControls::Type(c.end, QStringLiteral("0:00:12.346"));
    // The end takes the typed milliseconds exactly, while the start stays at the 1 s typed before.
    EXPECT_EQ(c.slider->Range(), (TrialRange {1, 12.346}));
    c.DragStartOntoEnd();
    EXPECT_EQ(c.slider->Range(), (TrialRange {12.345, 12.346}));
    // Both boxes drop the fraction, so 12.345 s and 12.346 s both show as 12 s.
    EXPECT_EQ(c.start->text(), QStringLiteral("00:00:12"));
    EXPECT_EQ(c.end->text(), QStringLiteral("00:00:12"));
    EXPECT_EQ(c.duration->text(), QStringLiteral("试压片段时长：不足1秒"));
    EXPECT_TRUE(c.confirm->isEnabled()) << "a segment under a second can still run";

    // The untouched start box still stands for 12.345 s.
    TrialControls::Type(c.end, QStringLiteral("00:00:20"));
    EXPECT_EQ(c.slider->Range(), (TrialRange {12.345, 20}));
    QTest::mouseClick(c.confirm, Qt::LeftButton);
    // The answer is the slider's exact range, fraction included, and the dialog is gone once it
    // has answered.
    EXPECT_EQ(QCoro::waitFor(std::move(asked)), (TrialRange {12.345, 20}));
    EXPECT_FALSE(OpenDialog<TrialDialog>());
}

TEST(TrialDialog, TypingAWholeSecondStartsThereExactlyAndCancelGivesNothing)
{
    const JobPtr job = JobOf(45);
    QCoro::Task<std::optional<TrialRange>> asked = ShowTrialDialogAsync(nullptr, *job);
    TrialControls c(OpenDialog<TrialDialog>());
    ASSERT_TRUE(c.Complete());
    // Selects the start thumb first; the same steps as the first test then bring the start to
    // 12.345 s.
    c.slider->SetEndSelected(false);
    TrialControls::Type(c.end, QStringLiteral("0:00:12.346"));
    c.DragStartOntoEnd();
    TrialControls::Type(c.end, QStringLiteral("00:00:20"));
    // Typing a whole second replaces 12.345 s with exactly 13 s, so the segment is 20 − 13 = 7 s.
    TrialControls::Type(c.start, QStringLiteral("00:00:13"));
    EXPECT_EQ(c.duration->text(), QStringLiteral("试压片段时长：0分7秒"));
    // Enter presses the default button.
    QTest::keyClick(c.start, Qt::Key_Return);
    EXPECT_EQ(QCoro::waitFor(std::move(asked)), (TrialRange {13, 20}));

    // The same job opens a fresh dialog each time. The cancel button answers with nullopt instead
    // of a range.
    QCoro::Task<std::optional<TrialRange>> cancelled = ShowTrialDialogAsync(nullptr, *job);
    TrialDialog *dialog = OpenDialog<TrialDialog>();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(ButtonNamed(dialog, QStringLiteral("取消")), Qt::LeftButton);
    EXPECT_EQ(QCoro::waitFor(std::move(cancelled)), std::nullopt);

    // Escape rejects the dialog just as the cancel button does.
    QCoro::Task<std::optional<TrialRange>> escaped = ShowTrialDialogAsync(nullptr, *job);
    dialog = OpenDialog<TrialDialog>();
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(QCoro::waitFor(std::move(escaped)), std::nullopt);
}

TEST(TrialDialog, RefusesAnInvalidDurationAndOpensNothingWithoutMediaFacts)
{
    // A NaN duration makes the task throw instead of showing a dialog. FailureOf turns the thrown
    // TukError into its message.
    const JobPtr broken = JobOf(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(QCoro::waitFor(FailureOf(ShowTrialDialogAsync(nullptr, *broken))),
              QStringLiteral("媒体时长无效，无法试压。"));

    const JobPtr unprobed = JobOf(45);
    // Build's result is dropped; the job passed on next is unprobed itself, now without media
    // info.
    MediaJobBuilder(unprobed).Info(std::nullopt).Build();
    // Without media info the call answers nullopt and shows no dialog.
    EXPECT_EQ(QCoro::waitFor(ShowTrialDialogAsync(nullptr, *unprobed)), std::nullopt);
    EXPECT_FALSE(OpenDialog<TrialDialog>());
}

// The dialog's look; the picture is kept for a person to look at.
TEST(TrialDialog, LooksAsDrawn)
{
    const JobPtr job = JobOf(300, QStringLiteral("/videos/发布会 2024-05-12.mp4"));
    QCoro::Task<std::optional<TrialRange>> asked = ShowTrialDialogAsync(nullptr, *job);
    TrialDialog *dialog = OpenDialog<TrialDialog>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    TrialControls c(dialog);
    ASSERT_TRUE(c.Complete());
    TrialControls::Type(c.start, QStringLiteral("0:01:10"));
    // 70 s to 125.5 s is 55.5 s, shown as 55 s because the duration counts whole seconds.
    TrialControls::Type(c.end, QStringLiteral("0:02:05.5"));
    EXPECT_EQ(c.duration->text(), QStringLiteral("试压片段时长：0分55秒"));
    EXPECT_EQ(dialog->size(), QSize(560, 370));

    // The picture goes to the temp folder for a person to look at. The pixel checks below read
    // from the same grab.
    const QImage image = dialog->grab().toImage();
    image.save(QDir::temp().filePath(QStringLiteral("tukpress-trial.png")));
    // The grab covers the whole dialog, so each point in a child's coordinates is first mapped
    // into the dialog's.
    const auto at = [&](QWidget *widget, QPoint point) {
        return image.pixelColor(widget->mapTo(dialog, point)).rgb();
    };
    const QPoint middle = c.confirm->rect().center();
    // The sample sits 30 pixels left of the button's centre so that it hits the fill rather than
    // the label's text.
    EXPECT_EQ(at(c.confirm, middle - QPoint(30, 0)), QColor(0x00, 0x67, 0xC0).rgb())
        << "the primary button";
    // 100 s lies inside the 70–125.5 s span, and 200 s lies beyond its end on the bare track.
    EXPECT_EQ(at(c.slider, c.At(100)), QColor(0x00, 0x67, 0xC0).rgb()) << "the span";
    EXPECT_EQ(at(c.slider, c.At(200)), QColor(0xD8, 0xD8, 0xD8).rgb()) << "the track";
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(QCoro::waitFor(std::move(asked)), std::nullopt);
}

// Runs real trials with the test ffmpeg and ffprobe on a generated clip. AppParts supplies the
// adder, editor, workspace, runner and prompts the test uses.
class TrialRun : public ::testing::Test, protected tuk::test::AppParts
{
protected:
    void SetUp() override
    {
        ChangeSettings([](AppSettings &s) {
            s.Ffmpeg = tuk::test::FfmpegPath();
            s.Ffprobe = tuk::test::FfprobePath();
        });
        // Generates a 3-second 160×96 clip with H.264 video and AAC audio; -shortest ends the file
        // with the shorter stream. A fatal failure in SetUp stops the test before its body runs.
        clip = tuk::test::GenerateMedia(
            dir.path(),
            {QStringLiteral("clip.mp4"),
             {QStringLiteral("testsrc2=s=160x96:d=3:r=25"), QStringLiteral("sine=d=3")},
             {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"),
              QStringLiteral("aac"), QStringLiteral("-shortest")}});
        ASSERT_FALSE(clip.isEmpty());
    }

    // The segment 1 s – 2 s, typed into the dialog.
    std::optional<TrialRange> AskOneSecond(const JobPtr &job)
    {
        QCoro::Task<std::optional<TrialRange>> asked = ShowTrialDialogAsync(nullptr, *job);
        TrialControls c(OpenDialog<TrialDialog>());
        // Checks with EXPECT and returns nullopt rather than touching null controls, so the
        // caller's ASSERT_EQ is what reports the failure.
        EXPECT_TRUE(c.Complete());
        if (!c.Complete())
            return std::nullopt;
        TrialControls::Type(c.start, QStringLiteral("0:01"));
        TrialControls::Type(c.end, QStringLiteral("0:02"));
        QTest::mouseClick(c.confirm, Qt::LeftButton);
        return QCoro::waitFor(std::move(asked));
    }

    QTemporaryDir dir;
    QString clip;
};

TEST_F(TrialRun, TrialOfTheAnsweredSegmentLeavesTaskAndSourceAndNumbersTheSecondFile)
{
    const JobList added = QCoro::waitFor(adder.AddFilesAsync({clip}));
    ASSERT_EQ(added.size(), 1);
    const JobPtr job = added[0];
    editor.Edit({added, nullptr}, [](EncodeOptions &o) {
        o.SetEncoding(2);
        o.SetQuality(35, false);
    });
    // The status is kept so the test can show at the end that trials leave the job as it was.
    const QString status = job->Status();
    ASSERT_TRUE(trial::CanOpen(workspace, {added, job}));

    QStringList outputs;
    // Two trials of the same segment are run, and the second must not overwrite the first one's
    // file.
    for (int run = 0; run < 2; ++run) {
        const std::optional<TrialRange> range = AskOneSecond(job);
        ASSERT_EQ(range, (TrialRange {1, 2}));
        ASSERT_TRUE(trial::CanStart(workspace, job));
        QCoro::waitFor(runner.RunJobsAsync(job, range));
        // Each trial adds one result to prompts.TrialResults. On failure, the first message shown
        // explains why.
        ASSERT_EQ(prompts.TrialResults.size(), run + 1)
            << prompts.Messages.value(0).second.toStdString();
        outputs.append(prompts.TrialResults.last().Output);
    }
    const QString stem = QFileInfo(clip).completeBaseName();
    EXPECT_TRUE(QFileInfo(outputs[0]).fileName().startsWith(stem));
    EXPECT_TRUE(outputs[0].endsWith(QStringLiteral(" (试压).mp4"))) << outputs[0].toStdString();
    // chopped(4) drops ".mp4", so a first output "clip (试压).mp4" makes the second "clip (试压)
    // (1).mp4".
    EXPECT_EQ(outputs[1], outputs[0].chopped(4) + QStringLiteral(" (1).mp4"));
    EXPECT_TRUE(QFileInfo::exists(outputs[0]));
    EXPECT_TRUE(QFileInfo::exists(outputs[1]));
    EXPECT_TRUE(QFileInfo::exists(clip));
    // A trial leaves the task's status, completion and last output as they were.
    EXPECT_EQ(job->Status(), status);
    EXPECT_FALSE(job->Completed());
    EXPECT_TRUE(job->LastOutput().isEmpty());
    // The encoded segment lasts about the 1 s asked for, within 0.15 s.
    EXPECT_NEAR(prompts.TrialResults[0].Info.Duration, 1.0, 0.15);

    // The result dialog of the first trial: size, prediction, path; play and reveal keep it
    // open, Enter closes it.
    const EncodeResult &result = prompts.TrialResults[0];
    QStringList played;
    QStringList revealed;
    // The callbacks record the paths they are given instead of playing or revealing anything.
    QCoro::Task<> shown = ShowTrialResultAsync(
        nullptr, result, {job->SourceBytes(), job->Info()->Duration, 1.0},
        [&](const QString &path) { played.append(path); },
        [&](const QString &path) { revealed.append(path); });
    auto *dialog = OpenDialog<TrialResultDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("试压完成"));
    auto *size = dialog->findChild<QLabel *>(QStringLiteral("trial-size"));
    auto *prediction = dialog->findChild<QLabel *>(QStringLiteral("trial-prediction"));
    auto *path = dialog->findChild<QLabel *>(QStringLiteral("trial-output"));
    ASSERT_TRUE(size && prediction && path);
    EXPECT_EQ(size->text(), FormatSize::Units(result.Bytes, 0));
    EXPECT_TRUE(prediction->text().startsWith(QStringLiteral("按此片段估算全片约 ")));
    EXPECT_TRUE(prediction->text().endsWith(QStringLiteral("（源文件 ")
                                            + FormatSize::Units(job->SourceBytes(), 0)
                                            + QStringLiteral("）")))
        << prediction->text().toStdString();
    // The labels must stack top to bottom: size, then prediction, then path.
    EXPECT_LT(size->y(), prediction->y());
    EXPECT_LT(prediction->y(), path->y());
    EXPECT_EQ(path->text(), result.Output);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->grab().save(QDir::temp().filePath(QStringLiteral("tukpress-trial-result.png")));

    QTest::mouseClick(ButtonNamed(dialog, QStringLiteral("播放试压文件")), Qt::LeftButton);
    QTest::mouseClick(ButtonNamed(dialog, QStringLiteral("打开所在目录")), Qt::LeftButton);
    EXPECT_EQ(played, QStringList {result.Output});
    EXPECT_EQ(revealed, QStringList {result.Output});
    // Play and reveal each hand on the output path once and leave the dialog open; only Return
    // closes it.
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Return);
    QCoro::waitFor(std::move(shown));
    EXPECT_FALSE(OpenDialog<TrialResultDialog>());
}

} // namespace
} // namespace tuk::ui
