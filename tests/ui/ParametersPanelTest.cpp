// The parameters panel driven as a user does: clicks and typing on controls found by their
// names, the tasks they change, the controls the refresh brings up to date, and the union
// highlight as it is drawn.
#include "WindowTestSupport.h"
#include "support/MediaJobBuilder.h"

#include "ui/CustomValueBox.h"
#include "ui/SelectionCheckBox.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui_support/DialogDriver.h"
#include "ui_support/Settle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

using testing::ButtonNamed;
using testing::TypeText;

// A window with three probed tasks: two at the default 10 Mbps and one at CRF 25 with 720p.
struct Panel : WindowFixture
{
    JobPtr a, b, c;

    Panel()
    {
        ui::MainWindow &w = *window;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setMinimumSize(0, 0);
        w.resize(1240, 820);
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        a = ProbedTask(Path(QStringLiteral("a.mp4")));
        b = ProbedTask(Path(QStringLiteral("b.mp4")));
        c = ProbedTask(Path(QStringLiteral("c.mp4")));
        MediaJobBuilder(b)
            .Options([&](EncodeOptions &o) {
                o.SetQuality(25, false);
                o.HeightMode = true;
                o.Size = 720;
            })
            .Build();
        for (const JobPtr &job : {a, b, c})
            Work().Tasks().Append(job);
        w.RefreshSelection();
        EXPECT_TRUE(testing::AwaitSettled(w, QSize(1240, 820)));
    }

    // Selects the tasks and lets the panel's rows, shown or hidden for them, take their places.
    void Select(const JobList &tasks)
    {
        window->Queue()->List()->SelectTasks(tasks);
        EXPECT_TRUE(testing::Settle());
    }
    QPushButton *Toggle(const QString &name) { return ButtonNamed(window.get(), name); }
    template<typename T = QWidget>
    T *Named(const QString &name)
    {
        return window->findChild<T *>(name);
    }
    void Click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
};

TEST(ParametersPanel, AClickChangesOneParameterOfEveryTaskAndTheControlsFollow)
{
    Panel f;
    // A refresh moves toggles, check boxes and the strength slider without editing: an edit
    // would clear the preset mark.
    MediaJobBuilder(f.a)
        .Options([&](EncodeOptions &o) {
            o.UserPresetId = QStringLiteral("/presets/x.json");
            o.Lut1Strength = 150;
        })
        .Build();
    const EncodeOptions before = f.a->Options();
    f.Select({f.a, f.b});
    EXPECT_EQ(f.a->Options(), before);
    // The union of a mixed selection: both rate tabs, 10 Mbps (its block shows, bit rate being
    // the remembered mode) and both sizes.
    EXPECT_TRUE(f.Named<QPushButton>(QStringLiteral("rate-bitrate"))->isChecked());
    EXPECT_TRUE(f.Named<QPushButton>(QStringLiteral("rate-crf"))->isChecked());
    EXPECT_TRUE(f.Toggle(QStringLiteral("10 Mbps"))->isChecked());
    EXPECT_TRUE(f.Toggle(QStringLiteral("CRF 25"))->isChecked());
    EXPECT_TRUE(f.Named(QStringLiteral("bitrate-block"))->isVisible());
    EXPECT_FALSE(f.Named(QStringLiteral("crf-block"))->isVisible());
    EXPECT_TRUE(f.Toggle(QStringLiteral("100%"))->isChecked());
    EXPECT_TRUE(f.Toggle(QStringLiteral("720p"))->isChecked());

    f.Click(f.Toggle(QStringLiteral("20 Mbps")));
    EXPECT_EQ(f.a->Options().Quality, -20);
    EXPECT_EQ(f.b->Options().Quality, -20);
    // Only the quality changed: b keeps its own size.
    EXPECT_TRUE(f.b->Options().HeightMode);
    EXPECT_EQ(f.b->Options().Size, 720);
    EXPECT_EQ(f.c->Options().Quality, -10);
    EXPECT_TRUE(f.Toggle(QStringLiteral("20 Mbps"))->isChecked());
    EXPECT_FALSE(f.Toggle(QStringLiteral("10 Mbps"))->isChecked());
    EXPECT_FALSE(f.Named<QPushButton>(QStringLiteral("rate-crf"))->isChecked());
    EXPECT_TRUE(f.Toggle(QStringLiteral("720p"))->isChecked());

    // A rate tab edits the mode and is remembered in the settings; its block shows.
    EXPECT_FALSE(f.window->Session().Settings().PreferCrf);
    f.Click(f.Named(QStringLiteral("rate-crf")));
    EXPECT_GE(f.a->Options().Quality, 0);
    EXPECT_GE(f.b->Options().Quality, 0);
    EXPECT_TRUE(f.window->Session().Settings().PreferCrf);
    EXPECT_TRUE(f.Named(QStringLiteral("crf-block"))->isVisible());
    EXPECT_FALSE(f.Named(QStringLiteral("bitrate-block"))->isVisible());
}

// The next widget Tab reaches from `widget`, shown or not.
QWidget *NextTabStop(QWidget *widget)
{
    for (QWidget *next = widget->nextInFocusChain(); next != widget;
         next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            return next;
    return nullptr;
}

TEST(ParametersPanel, PartsBuiltWhenFirstShownHoldTheSelectedTasksValuesAndTheirPlaceInTheTabOrder)
{
    // A window that never painted a frame builds only what it has shown (the empty selection's
    // bit rate block, then the task's); the rest is built as it is opened, from what the selected
    // task holds.
    WindowFixture f(false);
    const JobPtr task = ProbedTask(f.Path(QStringLiteral("a.mp4")));
    MediaJobBuilder(task)
        .Options([&](EncodeOptions &o) {
            o.SetQuality(31, true);
            o.SetFrameRate(30, true);
            o.AudioMode = AudioMode::Custom;
            o.CustomAudioCodec = AudioCodec::Mp3;
            o.CustomAudioBitrate = 224;
            o.Lut1Strength = 150;
        })
        .Build();
    f.Work().Tasks().Append(task);
    f.window->RefreshSelection();
    f.window->Queue()->List()->SelectTasks({task});
    const auto named = [&](const char *name) {
        return f.window->findChild<QWidget *>(QString::fromLatin1(name));
    };
    EXPECT_EQ(named("target-block"), nullptr);
    EXPECT_EQ(named("lut1-flyout"), nullptr);

    // The custom rows the task uses, with its values.
    ASSERT_NE(named("crf-block"), nullptr);
    auto *crf = f.window->findChild<QLineEdit *>(QStringLiteral("custom-crf"));
    ASSERT_NE(crf, nullptr);
    EXPECT_TRUE(crf->isVisibleTo(f.window.get()));
    EXPECT_EQ(crf->text(), QStringLiteral("31"));
    EXPECT_EQ(crf->accessibleName(), QStringLiteral("CRF 值"));
    EXPECT_TRUE(
        f.window->findChild<QPushButton *>(QStringLiteral("custom-crf-toggle"))->isChecked());
    auto *frameRate = f.window->findChild<QLineEdit *>(QStringLiteral("custom-framerate"));
    ASSERT_NE(frameRate, nullptr);
    EXPECT_EQ(frameRate->text(), QStringLiteral("30"));
    auto *codec = f.window->findChild<QComboBox *>(QStringLiteral("custom-audio-codec"));
    ASSERT_NE(codec, nullptr);
    EXPECT_TRUE(codec->isVisibleTo(f.window.get()));
    EXPECT_EQ(codec->currentIndex(), int(AudioCodec::Mp3));
    auto *audioBitrate = f.window->findChild<QLineEdit *>(QStringLiteral("custom-audio-bitrate"));
    ASSERT_NE(audioBitrate, nullptr);
    EXPECT_EQ(audioBitrate->text(), QStringLiteral("224"));

    // Tab goes through them where it would, had they been built with the window.
    EXPECT_EQ(NextTabStop(named("custom-crf-toggle")), crf);
    EXPECT_EQ(NextTabStop(named("custom-framerate-toggle")), frameRate);
    EXPECT_EQ(NextTabStop(codec), audioBitrate);
    f.window->findChild<QPushButton *>(QStringLiteral("rate-target"))->click();
    ASSERT_TRUE(task->Options().TargetQuality());
    QWidget *targetBlock = named("target-block");
    ASSERT_NE(targetBlock, nullptr);
    EXPECT_TRUE(targetBlock->isVisibleTo(f.window.get()));
    EXPECT_FALSE(named("crf-block")->isVisibleTo(f.window.get()));
    // The blocks follow the tabs in their order, whichever was built first.
    EXPECT_TRUE(named("bitrate-block")->isAncestorOf(NextTabStop(named("rate-target"))));
    EXPECT_TRUE(named("crf-block")->isAncestorOf(NextTabStop(named("custom-bitrate-toggle"))));
    EXPECT_TRUE(targetBlock->isAncestorOf(NextTabStop(crf)));
    EXPECT_EQ(NextTabStop(named("custom-target-ssim-toggle")), named("min-saving"));
    EXPECT_EQ(NextTabStop(named("min-saving")), named("min-saving-percent"));

    // The flyout, built as it opens, shows the strength and edits it.
    f.window->findChild<QPushButton *>(QStringLiteral("lut1-strength-button"))->click();
    auto *input = f.window->findChild<ui::CustomValueBox *>(QStringLiteral("lut1-strength-input"));
    auto *slider = f.window->findChild<QSlider *>(QStringLiteral("lut1-strength"));
    ASSERT_TRUE(input && slider);
    EXPECT_EQ(input->text(), QStringLiteral("150"));
    EXPECT_EQ(slider->value(), 150);
    input->selectAll();
    TypeText(input, QStringLiteral("60"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(task->Options().Lut1Strength, 60);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(task->Options().Lut1Strength, 61);
}

TEST(ParametersPanel, AFlyoutBuiltWhileItsSectionIsOffFollowsTheSection)
{
    // The flyout is built once the first frame is on the screen, here under "其他" turned off:
    // its controls are off with the section, and come back with it.
    WindowFixture f(false);
    const JobPtr task = ProbedTask(f.Path(QStringLiteral("a.mp4")));
    f.Work().Tasks().Append(task);
    f.window->RefreshSelection();
    f.window->Queue()->List()->SelectTasks({task});
    auto *section = f.window->findChild<QAbstractButton *>(QStringLiteral("switch-其他"));
    ASSERT_NE(section, nullptr);
    section->click();
    ASSERT_FALSE(task->Options().Other);
    ASSERT_EQ(f.window->findChild<QWidget *>(QStringLiteral("lut1-flyout")), nullptr);

    f.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.window.get()));
    QWidget *reset = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (reset = f.window->findChild<QWidget *>(QStringLiteral("lut1-reset"))); }));
    EXPECT_FALSE(reset->isEnabled());
    section->click();
    ASSERT_TRUE(task->Options().Other);
    EXPECT_TRUE(reset->isEnabled());
}

TEST(ParametersPanel, UnionHighlightIsDrawnOnEachUsedChoice)
{
    Panel f;
    MediaJobBuilder(f.c)
        .Options([&](EncodeOptions &o) {
            o.AudioMode = AudioMode::Aac192;
            o.LoadLut1 = true;
        })
        .Build();
    f.Select({f.a, f.b, f.c});
    const QImage image = f.window->grab().toImage();
    KeepScreenshot(image, QStringLiteral("panel-mixed.png"));
    for (const QString &name : {QStringLiteral("100%"), QStringLiteral("720p")}) {
        QPushButton *toggle = f.Toggle(name);
        ASSERT_NE(toggle, nullptr);
        const int middle = toggle->height() / 2;
        EXPECT_EQ(testing::PixelAt(image, f.window.get(), toggle, {4, middle}), 0xEAF3FBu)
            << name.toStdString();
        EXPECT_EQ(testing::PixelAt(image, f.window.get(), toggle, {0, middle}), 0x7EB0DAu)
            << name.toStdString();
    }
    // An unused choice is not highlighted.
    QPushButton *half = f.Toggle(QStringLiteral("1/2"));
    EXPECT_EQ(testing::PixelAt(image, f.window.get(), half, {4, half->height() / 2}), 0xFFFFFFu);
}

TEST(ParametersPanel, SwitchGoesFromIndeterminateToUncheckedToChecked)
{
    Panel f;
    MediaJobBuilder(f.b).Options([&](EncodeOptions &o) { o.Video = false; }).Build();
    f.Select({f.a, f.b});
    auto *video = f.Named<ui::SelectionCheckBox>(QStringLiteral("switch-视频"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->checkState(), Qt::PartiallyChecked);

    f.Click(video);
    EXPECT_EQ(video->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f.a->Options().Video);
    EXPECT_FALSE(f.b->Options().Video);
    // Nothing exports video now: the video choices are disabled.
    EXPECT_FALSE(f.Toggle(QStringLiteral("h264"))->isEnabled());

    f.Click(video);
    EXPECT_EQ(video->checkState(), Qt::Checked);
    EXPECT_FALSE(video->isTristate());
    EXPECT_TRUE(f.a->Options().Video);
    EXPECT_TRUE(f.b->Options().Video);
    EXPECT_TRUE(f.Toggle(QStringLiteral("h264"))->isEnabled());
}

TEST(ParametersPanel, CustomFieldKeepsDigitsAppliesOnEnterAndRefusesWithARedBorder)
{
    Panel f;
    f.Select({f.a});
    KeepScreenshot(f.window->grab().toImage(), QStringLiteral("panel-one.png"));
    f.Click(f.Named(QStringLiteral("custom-bitrate-toggle")));
    auto *field = f.Named<ui::CustomValueBox>(QStringLiteral("custom-bitrate"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    // The toggle committed the field's own value as a custom one.
    EXPECT_TRUE(f.a->Options().CustomBitrate);

    TypeText(field, QStringLiteral("1a2.3.4"));
    EXPECT_EQ(field->text(), QStringLiteral("12.34"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(f.a->Options().Quality, Decimal::mustParse(u"-12.34"));
    EXPECT_FALSE(field->Invalid());

    field->selectAll();
    TypeText(field, QStringLiteral("1000.5"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->Invalid());
    EXPECT_EQ(field->toolTip(),
              QStringLiteral("自定码率：0.1～1000 Mbps，最多三位小数；"
                             "输入后按Enter或移开焦点应用。"));
    EXPECT_EQ(f.a->Options().Quality, Decimal::mustParse(u"-12.34"));
    const QImage image = field->grab().toImage();
    EXPECT_EQ(image.pixel(0, image.height() / 2) & 0xFFFFFF, 0xC42B1Cu);
}

TEST(ParametersPanel, AValueTypedForOneSelectionIsNotAppliedToAnother)
{
    Panel f;
    // c has a custom bit rate too, so the field stays shown for it.
    MediaJobBuilder(f.c).Options([&](EncodeOptions &o) { o.SetQuality(-8, true); }).Build();
    f.Select({f.a});
    f.Click(f.Named(QStringLiteral("custom-bitrate-toggle")));
    auto *field = f.Named<ui::CustomValueBox>(QStringLiteral("custom-bitrate"));
    ASSERT_TRUE(field->hasFocus());
    const EncodeOptions before = f.a->Options();
    TypeText(field, QStringLiteral("33"));

    // Another task selected (as a click with the list not taking the focus would) while the
    // field keeps the focus.
    QAbstractItemView *list = f.window->Queue()->List();
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(f.window->CurrentSelection().Tasks, JobList {f.c});
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(f.a->Options(), before);
    EXPECT_EQ(f.c->Options().Quality, -8);
    // The field shows what the new selection holds again.
    EXPECT_EQ(field->text(), QStringLiteral("8"));
    EXPECT_FALSE(field->Invalid());
}

TEST(ParametersPanel, SectionsFoldByTheirToggleAndByTheHeadersBlankArea)
{
    Panel f;
    f.Select({f.a});
    auto *fold = f.Named<QPushButton>(QStringLiteral("fold-音频"));
    QWidget *audioBlock = f.Named(QStringLiteral("audio-block"));
    ASSERT_TRUE(fold && audioBlock);
    EXPECT_EQ(fold->accessibleName(), QStringLiteral("收起音频参数"));
    f.Click(fold);
    EXPECT_FALSE(audioBlock->isVisible());
    EXPECT_EQ(fold->accessibleName(), QStringLiteral("展开音频参数"));
    EXPECT_EQ(fold->toolTip(), QStringLiteral("展开音频参数"));

    // A press beside the switch and the buttons unfolds it; one on the switch only edits.
    QWidget *header = f.Named(QStringLiteral("section-header-音频"));
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, 22));
    EXPECT_TRUE(audioBlock->isVisible());
    f.Click(f.Named(QStringLiteral("switch-音频")));
    EXPECT_FALSE(f.a->Options().Audio);
    EXPECT_TRUE(audioBlock->isVisible());
}

TEST(ParametersPanel, LutStrengthFromTheFlyoutsFieldSliderAndReset)
{
    Panel f;
    f.Select({f.a, f.b});
    f.Click(f.Named(QStringLiteral("lut1-strength-button")));
    auto *input = f.Named<ui::CustomValueBox>(QStringLiteral("lut1-strength-input"));
    auto *slider = f.Named<QSlider>(QStringLiteral("lut1-strength"));
    ASSERT_TRUE(input && slider);
    ASSERT_TRUE(input->isVisible());

    input->selectAll();
    TypeText(input, QStringLiteral("250"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(input->Invalid());
    EXPECT_EQ(f.a->Options().Lut1Strength, 100);

    input->selectAll();
    TypeText(input, QStringLiteral("60"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_FALSE(input->Invalid());
    EXPECT_EQ(f.a->Options().Lut1Strength, 60);
    EXPECT_EQ(f.b->Options().Lut1Strength, 60);
    EXPECT_EQ(slider->value(), 60);
    EXPECT_EQ(f.Named<QPushButton>(QStringLiteral("lut1-strength-button"))->text(),
              QStringLiteral("60% ▼"));

    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(f.a->Options().Lut1Strength, 61);
    EXPECT_EQ(input->text(), QStringLiteral("61"));

    f.Click(f.Named(QStringLiteral("lut1-reset")));
    EXPECT_EQ(f.a->Options().Lut1Strength, 100);
    EXPECT_EQ(f.b->Options().Lut1Strength, 100);
    EXPECT_EQ(f.a->Options().Lut2Strength, 100);

    // A value typed and left by closing the flyout applies too.
    input->setFocus();
    input->selectAll();
    TypeText(input, QStringLiteral("70"));
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(f.Named(QStringLiteral("lut1-flyout"))->isVisible());
    EXPECT_EQ(f.a->Options().Lut1Strength, 70);
}

TEST(ParametersPanel, LutFileChosenInThePickerBecomesTheSetting)
{
    Panel f;
    f.Select({f.a});
    const QString lut = f.Path(QStringLiteral("look.cube"));
    QFile file(lut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto *button = f.Named<QPushButton>(QStringLiteral("lut1-file"));
    EXPECT_EQ(button->text(), QStringLiteral("选择 LUT 文件"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("选择 LUT1 文件"));

    f.Click(button);
    QFileDialog *picker = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (picker = f.Named<QFileDialog>(QStringLiteral("lut-picker"))); }));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择 LUT1 文件"));
    picker->selectFile(lut);
    static_cast<QDialog *>(picker)->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window->Session().Settings().Lut1 == lut; }));
    EXPECT_EQ(button->text(), QStringLiteral("look.cube"));
    EXPECT_EQ(button->toolTip(), lut);
    EXPECT_EQ(f.Work().StatusText(), QStringLiteral("已设置 LUT1：look.cube"));
}

TEST(ParametersPanel, HiddenCustomRowsGiveTheirRoomBack)
{
    Panel f;
    f.Select({f.a});
    f.Click(f.Named(QStringLiteral("rate-crf")));
    QWidget *size = f.Toggle(QStringLiteral("100%"));
    // Within the panel: a focused field scrolls the card, which moves the panel as a whole. A
    // pixel either way comes from the card's scroll bar coming and going while it settles.
    QWidget *panel = f.Named(QStringLiteral("parameters-panel"));
    ASSERT_NE(panel, nullptr);
    // Layout requests climb from the changed row to the card one posted event per level, so the
    // place is read once the window has settled.
    const auto top = [&] {
        EXPECT_TRUE(testing::Settle());
        return size->mapTo(panel, QPoint()).y();
    };
    const int before = top();
    // A typed custom CRF opens its row and pushes the rows below down...
    f.Click(f.Named(QStringLiteral("custom-crf-toggle")));
    auto *crf = f.Named<QLineEdit>(QStringLiteral("custom-crf"));
    ASSERT_NE(crf, nullptr);
    crf->setFocus();
    QTest::keyClicks(crf, QStringLiteral("31"));
    QTest::keyClick(crf, Qt::Key_Return);
    EXPECT_EQ(f.a->Options().Quality, 31);
    EXPECT_GT(top(), before);
    // ...and a listed value closes it and gives the room back.
    f.Click(f.Toggle(QStringLiteral("CRF 30")));
    EXPECT_EQ(f.a->Options().Quality, 30);
    EXPECT_FALSE(f.Named(QStringLiteral("custom-crf"))->isVisible());
    EXPECT_NEAR(top(), before, 1);

    // A custom bit rate typed, then the CRF tab: the bit-rate block and its row go together.
    f.Click(f.Named(QStringLiteral("rate-bitrate")));
    f.Click(f.Named(QStringLiteral("custom-bitrate-toggle")));
    auto *bitrate = f.Named<QLineEdit>(QStringLiteral("custom-bitrate"));
    bitrate->setFocus();
    QTest::keyClicks(bitrate, QStringLiteral("7.5"));
    QTest::keyClick(bitrate, Qt::Key_Return);
    f.Click(f.Named(QStringLiteral("rate-crf")));
    EXPECT_FALSE(bitrate->isVisible());
    EXPECT_NEAR(top(), before, 1);
}

} // namespace
} // namespace tuk::test
