// Every window and dialog at its own size, in Chinese and in English: no text is cut off where it
// is not shortened with an ellipsis.
#include "WindowTestSupport.h"

#include "app/InterfaceLanguage.h"
#include "app/UpdateNoticeView.h"
#include "ui/AboutDialog.h"
#include "ui/ConfigErrorWindow.h"
#include "ui/Dialog.h"
#include "ui/ElidedText.h"
#include "ui/GlyphButton.h"
#include "ui/SavePresetDialog.h"
#include "ui/SettingsDialog.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"
#include "ui/TrialDialog.h"
#include "ui/TrialResultDialog.h"
#include "ui/UnsavedExitDialog.h"
#include "ui/UpdateDialog.h"
#include "ui/WindowPrompts.h"
#include "ui/WrapText.h"
#include "ui_support/DialogDriver.h"
#include "ui_support/Settle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace tuk::test {
namespace {

using app::InterfaceLanguage;

// The interface's language for as long as it lives: English installs the program's translation,
// Chinese is the source texts.
class Language
{
public:
    // Chinese installs nothing and leaves the list empty, because the source texts are already
    // Chinese. English keeps every translator that InstallInterfaceLanguage hands back, so that
    // the destructor can take them out again.
    explicit Language(InterfaceLanguage language)
    {
        if (language == InterfaceLanguage::English)
            m_installed = app::InstallInterfaceLanguage(*QCoreApplication::instance(), language);
    }
    // Each translator is removed from the application and then deleted. The next test in the same
    // process therefore starts again with the source texts.
    ~Language()
    {
        for (QTranslator *translator : m_installed) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    // True only when at least one translator was installed. The English test asserts this, because
    // without it the "English" run would measure the Chinese texts.
    bool Installed() const { return !m_installed.isEmpty(); }

private:
    QList<QTranslator *> m_installed;
};

// Builds a failure line that names the widget by its object name, or by its class name when it has
// none. For example: start "开始" needs 60, has 48. Both numbers are in pixels.
QString Describe(const QWidget *widget, const QString &text, int needed, int room)
{
    return QStringLiteral("%1 \"%2\" needs %3, has %4")
        .arg(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                            : widget->objectName(),
             text)
        .arg(needed)
        .arg(room);
}

// Measures with the widget's own font, not the application font, so font sizes set per widget by
// the style sheet are counted.
int Advance(const QWidget *widget, const QString &text)
{
    return QFontMetrics(widget->font()).horizontalAdvance(text);
}

// What one widget cuts off of its text: an empty string when all of it shows.
QString Cut(QWidget *widget)
{
    // These shorten their own text with an ellipsis where it does not fit.
    if (qobject_cast<ui::ElidedText *>(widget) || qobject_cast<ui::GlyphButton *>(widget))
        return {};
    // With word wrap, the width always fits by wrapping, so only the height can fall short.
    // Without it, the whole single-line size hint must fit in both width and height.
    if (auto *wrap = qobject_cast<ui::WrapText *>(widget)) {
        if (wrap->text().isEmpty())
            return {};
        if (wrap->wordWrap()) {
            // For example, if the text needs 40 pixels at the current width but the widget is 20
            // high, the last line is cut and the report ends in "(height)".
            const int height = wrap->heightForWidth(wrap->width());
            return wrap->height() < height
                ? Describe(wrap, wrap->text(), height, wrap->height()) + QStringLiteral(" (height)")
                : QString();
        }
        const QSize whole = wrap->sizeHint();
        if (wrap->width() < whole.width())
            return Describe(wrap, wrap->text(), whole.width(), wrap->width());
        if (wrap->height() < whole.height())
            return Describe(wrap, wrap->text(), whole.height(), wrap->height())
                + QStringLiteral(" (height)");
        return {};
    }
    // Empty labels and rich-text labels are skipped, because plain font metrics would measure the
    // markup as text.
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return {};
        // The room is the contents rectangle minus the label's margin on every side. For example,
        // a contents width of 100 with margin 4 leaves 92.
        const QRect room = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        // A wrapped label can be cut in two ways: it may be too low for all its lines, or a single
        // word may be too wide to fit on any line.
        if (label->wordWrap()) {
            const int height = label->heightForWidth(label->width());
            if (label->height() < height)
                return Describe(label, label->text(), height, label->height())
                    + QStringLiteral(" (height)");
            // Words are the pieces between runs of whitespace. The first word wider than the room
            // is reported on its own.
            for (const QString &word :
                 label->text().split(QRegularExpression(QStringLiteral("\\s+"))))
                if (Advance(label, word) > room.width())
                    return Describe(label, word, Advance(label, word), room.width());
            return {};
        }
        // Flags 0 means no special layout, and line breaks in the text are honoured, so the width
        // is that of the longest line. Only the width is compared.
        const QSize needed = QFontMetrics(label->font()).size(0, label->text());
        if (needed.width() > room.width())
            return Describe(label, label->text(), needed.width(), room.width());
        return {};
    }
    // The check box's room is the contents rectangle the style places beside the indicator.
    if (auto *box = qobject_cast<QCheckBox *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const int needed = Advance(box, box->text());
        return needed > room.width() ? Describe(box, box->text(), needed, room.width()) : QString();
    }
    // Buttons with no text are skipped. The text must fit in the contents rectangle the style
    // gives the button.
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room
            = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int needed = Advance(button, button->text());
        return needed > room.width() ? Describe(button, button->text(), needed, room.width())
                                     : QString();
    }
    // With no current item, the placeholder is what shows, so that is the text measured. The room
    // is the edit field, which leaves out the drop-down arrow.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        const QString text
            = combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentText();
        if (text.isEmpty())
            return {};
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.currentText = text;
        option.subControls = QStyle::SC_All;
        const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, combo);
        const int needed = Advance(combo, text);
        return needed > room.width() ? Describe(combo, text, needed, room.width()) : QString();
    }
    // Any other kind of widget has no text measured here.
    return {};
}

// Every shown text of the window that is cut off.
QStringList CutTexts(QWidget *window)
{
    // Only widgets visible within this window and belonging to this top-level window are checked.
    // Child popups and dialogs are separate windows and are checked on their own.
    QStringList cut;
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->isVisibleTo(window) && widget->window() == window)
            if (const QString what = Cut(widget); !what.isEmpty())
                cut.append(what);
    return cut;
}

// Gives the short language code used in screenshot file names; the instantiation below turns it
// into the test name.
const char *Tag(InterfaceLanguage language)
{
    return language == InterfaceLanguage::English ? "en" : "zh";
}

// Runs each test once per interface language. The language member is built with the fixture, so
// the translation is in place before the test body makes any window, and removed when the fixture
// goes.
class TextFit : public ::testing::TestWithParam<InterfaceLanguage>
{
protected:
    // Checks the shown window and keeps its picture.
    void Check(QWidget *window, const QString &name)
    {
        // Tags every failure below with the name of the window being checked.
        SCOPED_TRACE(name.toStdString());
        // Waiting for exposure and then settling lets the layout reach its final sizes before any
        // text is measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(testing::Settle());
        const QStringList cut = CutTexts(window);
        // All cut texts are listed at once, one per line, so a single run shows every failure.
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        // For example, the English one-task window is kept as text-fit-en-window-one.png.
        KeepScreenshot(
            window->grab().toImage(),
            QStringLiteral("text-fit-%1-%2.png").arg(QString::fromLatin1(Tag(GetParam())), name));
    }

    // Shows the dialog at the size it was made with and checks it.
    void CheckDialog(QDialog *dialog, const QString &name)
    {
        // The dialog is not resized, so this checks the size it gives itself.
        dialog->show();
        Check(dialog, name);
        dialog->close();
    }

    Language language {GetParam()};
};

TEST_P(TextFit, MainWindowAndItsPopups)
{
    // The English run must really have a translation, or it would only repeat the Chinese check.
    if (GetParam() == InterfaceLanguage::English)
        ASSERT_TRUE(language.Installed());
    WindowFixture f;
    QWidget *window = f.window.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The empty window is checked at two sizes, 1240×820 and the smaller 1100×740.
    for (const QSize size : {QSize(1240, 820), QSize(1100, 740)}) {
        window->resize(size);
        ASSERT_TRUE(testing::AwaitSettled(*window, size));
        Check(window, QStringLiteral("window-empty-%1").arg(size.width()));
    }
    // Back to the larger size, so the task views below are checked at the same size as the empty
    // window.
    window->resize(1240, 820);
    ASSERT_TRUE(testing::AwaitSettled(*window, QSize(1240, 820)));

    // Tasks whose custom rows show, one selected and then two that differ.
    const auto custom = [&](const char *name, AudioCodec codec) {
        // Builds a job whose options turn on the custom bitrate, frame rate and audio rows, and
        // appends it to the task list.
        JobPtr job = MediaJobBuilder(f.Path(QString::fromLatin1(name)))
                         .Info(ProbedTask(f.Path(QString::fromLatin1(name)))->Info())
                         .SourceBytes(48'000'000)
                         .Options([codec](EncodeOptions &options) {
                             options.Quality = -10;
                             options.CustomBitrate = true;
                             options.CustomFrameRate = true;
                             options.AudioMode = AudioMode::Custom;
                             options.CustomAudioCodec = codec;
                         })
                         .Build();
        f.Work().Tasks().Append(job);
        return job;
    };
    // A long file name for a selected task, and a second task with a different audio codec, so
    // that selecting both shows differing values.
    JobPtr a = custom("a-clip-with-a-long-name.mp4", AudioCodec::Aac);
    JobPtr b = custom("b.mov", AudioCodec::Mp3);
    // The window refreshes its selection after the appends, before tasks are selected in the list.
    f.window->RefreshSelection();
    f.window->Queue()->List()->SelectTasks({a});
    ASSERT_TRUE(testing::Settle());
    Check(window, QStringLiteral("window-one"));
    f.window->Queue()->List()->SelectTasks({a, b});
    ASSERT_TRUE(testing::Settle());
    Check(window, QStringLiteral("window-two"));

    // The target-quality block with its saving threshold switched on.
    f.window->Queue()->List()->SelectTasks({a});
    ASSERT_TRUE(testing::Settle());
    // Clicks at 8 pixels in from the left edge, at mid height, rather than at the centre. The
    // rate-target switch is clicked first, and then min-saving.
    for (const char *name : {"rate-target", "min-saving"}) {
        auto *control = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
        ASSERT_TRUE(testing::Settle());
    }
    Check(window, QStringLiteral("window-target"));

    // The popups and flyouts it opens.
    const auto checkPopup = [&](const char *button, const QString &name) {
        auto *opener = window->findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(opener, nullptr) << button;
        QTest::mouseClick(opener, Qt::LeftButton);
        QWidget *popup = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (popup = QApplication::activePopupWidget()); }))
            << button;
        Check(popup, name);
        popup->close();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
    };
    checkPopup("path-templates", QStringLiteral("template-popup"));
    checkPopup("lut1-strength-button", QStringLiteral("lut-flyout"));
    checkPopup("safety-help", QStringLiteral("help-flyout"));
}

TEST_P(TextFit, Dialogs)
{
    // The owner window gets one task, whose path and size the trial and preset dialogs use.
    WindowFixture f;
    QWidget *owner = f.window.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));
    JobPtr job = ProbedTask(f.Path(QStringLiteral("clip.mp4")));
    f.Work().Tasks().Append(job);

    // Texts go through translate with the main window's context, so the English run shows them as
    // the program's translation gives them.
    std::unique_ptr<ui::Dialog> message(ui::MessageDialog(
        owner, QCoreApplication::translate("tuk::ui::MainWindow", "操作未完成"),
        QCoreApplication::translate("tuk::ui::MainWindow", "当前任务尚无日志。")));
    CheckDialog(message.get(), QStringLiteral("message"));
    std::unique_ptr<ui::Dialog> confirm(ui::ConfirmDialog(
        owner,
        QCoreApplication::translate("tuk::ui::MainWindow", "任务正在运行，停止编码并退出？")));
    CheckDialog(confirm.get(), QStringLiteral("confirm"));

    // Default settings, and a callback that does nothing with the result.
    ui::SettingsDialog settings(owner, AppSettings {}, f.Path(QStringLiteral("settings.json")),
                                [](const AppSettings &) {});
    CheckDialog(&settings, QStringLiteral("settings"));
    ui::AboutDialog about(owner, Usage {}, QStringLiteral("1.0.0"), QStringLiteral("2026-12-17"));
    CheckDialog(&about, QStringLiteral("about"));

    ui::TrialDialog trial(owner, job->Path(), 62);
    CheckDialog(&trial, QStringLiteral("trial"));
    // The trial result names an output file and its size in bytes.
    EncodeResult result;
    result.Output = f.Path(QStringLiteral("clip (试压).mp4"));
    result.Bytes = 1'200'000;
    ui::TrialResultDialog trialResult(owner, result, {job->SourceBytes(), 62, 1.0}, {}, {});
    CheckDialog(&trialResult, QStringLiteral("trial-result"));

    ui::SavePresetDialog preset(owner, f.window->Session(), {{job}, job}, job);
    CheckDialog(&preset, QStringLiteral("save-preset"));

    // Parses the running version 1.0.0 and a server answer whose latest version is 1.2, so the
    // update dialog has an answer to show.
    NormalizedVersion running;
    ASSERT_TRUE(TryVersion(u"1.0.0", running));
    const std::optional<TukServerData> answer
        = LoadConfig4Json(QByteArray(R"({"state":true,"config":{"ver.latest":"1.2"}})"), running);
    ASSERT_TRUE(answer);
    ui::UpdateDialog update(owner, *answer, QStringLiteral("1.0.0"));
    CheckDialog(&update, QStringLiteral("update"));

    ui::UnsavedExitDialog unsaved(owner, QStringLiteral("磁盘已满。"),
                                  f.Path(QStringLiteral("settings.json")));
    CheckDialog(&unsaved, QStringLiteral("unsaved-exit"));

    // The config error window is not passed to CheckDialog, so it is shown, checked and closed
    // here.
    ui::ConfigErrorWindow configError(QStringLiteral("配置文件已损坏。"));
    configError.show();
    Check(&configError, QStringLiteral("config-error"));
    configError.close();

    // The asynchronous prompt opens its dialog on its own, so the test waits until an open
    // ui::Dialog can be found.
    ui::WindowPrompts prompts(owner);
    ReplacementConfirmation confirmation;
    confirmation.Count = 1;
    confirmation.Paths = {job->Path()};
    QCoro::Task<bool> asked = prompts.ConfirmReplacementAsync(confirmation);
    ui::Dialog *replacement = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        replacement = testing::OpenWindow<ui::Dialog>();
        return replacement != nullptr;
    }));
    Check(replacement, QStringLiteral("replacement"));
    // Rejecting the dialog ends the prompt, and the awaited answer must then be false.
    replacement->reject();
    EXPECT_FALSE(QCoro::waitFor(std::move(asked)));
}

// The two languages give the tests the names Chinese and English.
INSTANTIATE_TEST_SUITE_P(Languages, TextFit,
                         ::testing::Values(InterfaceLanguage::Chinese, InterfaceLanguage::English),
                         [](const ::testing::TestParamInfo<InterfaceLanguage> &info) {
                             return std::string(Tag(info.param)) == "en" ? "English" : "Chinese";
                         });

} // namespace
} // namespace tuk::test
