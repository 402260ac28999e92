// The settings dialog.
#include "ui/SettingsDialog.h"

#include "platform/KnownFolders.h"
#include "platform/Process.h"
#include "platform/TukError.h"
#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/Stack.h"
#include "ui/WrapText.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// The width the dialog is resized to once the base Dialog has been set up.
constexpr int dialogWidth = 620;

} // namespace

SettingsDialog::SettingsDialog(QWidget *owner, const AppSettings &current,
                               const QString &settingsFilePath, SaveFunction save)
    : Dialog(owner, tr("设置"), 760)
    , m_current(current)
    , m_save(std::move(save))
{
    // Keeps the dialog centred horizontally while resizing it, e.g. width 560 gives wider = 60, so
    // it moves 30 pixels left as it grows to 620.
    const int wider = dialogWidth - width();
    resize(dialogWidth, height());
    move(x() - wider / 2, y());

    // The platform's executable suffix completes the tool names shown in the ffmpeg and ffprobe
    // placeholders.
    const QString suffix = platform::Process::executableSuffix();
    m_ffmpeg = Box(QStringLiteral("settings-ffmpeg"), QStringLiteral("ffmpeg"), current.Ffmpeg,
                   tr("留空使用随附 tool/%1").arg(QStringLiteral("ffmpeg") + suffix));
    m_ffprobe = Box(QStringLiteral("settings-ffprobe"), QStringLiteral("ffprobe"), current.Ffprobe,
                    tr("留空使用随附 tool/%1").arg(QStringLiteral("ffprobe") + suffix));
    m_default1 = Box(QStringLiteral("settings-default1"), tr("默认路径1"), current.DefaultPath1,
                     tr("用户文档/视频"));
    // The folder the program itself would choose for {default2}. untranslated: a folder name.
    m_default2 = Box(QStringLiteral("settings-default2"), tr("默认路径2"), current.DefaultPath2,
                     QDir::toNativeSeparators(
                         QDir(KnownFolders::videos()).filePath(QStringLiteral("Tuk视频压缩输出"))));
    const QString fragment = tr("完整路径或普通字符");
    m_custom1 = Box(QStringLiteral("settings-custom1"), QStringLiteral("{custom1}"),
                    current.Custom1, fragment);
    m_custom2 = Box(QStringLiteral("settings-custom2"), QStringLiteral("{custom2}"),
                    current.Custom2, fragment);
    m_custom3 = Box(QStringLiteral("settings-custom3"), QStringLiteral("{custom3}"),
                    current.Custom3, fragment);
    m_lut1 = Box(QStringLiteral("settings-lut1"), QStringLiteral("LUT1"), current.Lut1,
                 tr("LUT1 文件路径，可留空"));
    m_lut2 = Box(QStringLiteral("settings-lut2"), QStringLiteral("LUT2"), current.Lut2,
                 tr("LUT2 文件路径，可留空"));
    // A count of 0 or less shows an empty box, and Entered reads an empty box back as 0, so the
    // value survives the round trip.
    m_parallel
        = Box(QStringLiteral("settings-parallel"), tr("同时编码的任务数"),
              current.ParallelEncodes > 0 ? QString::number(current.ParallelEncodes) : QString(),
              tr("留空为自动（按编码器留下的空闲核心）"));

    auto *content = new QWidget;
    QVBoxLayout *stack = VerticalStack(content, 24, 24);
    stack->addWidget(
        Section(tr("FFmpeg 工具"),
                tr("默认只使用程序旁tool目录，不查找C盘或PATH。仍可手动指定其他工具路径。"),
                {{QStringLiteral("ffmpeg"), m_ffmpeg}, {QStringLiteral("ffprobe"), m_ffprobe}}));
    stack->addWidget(Section(tr("输出路径变量"),
                             tr("默认路径用于常用输出位置；自定义变量可填路径或文件名片段。"),
                             {{tr("默认路径1"), m_default1},
                              {tr("默认路径2"), m_default2},
                              {QStringLiteral("{custom1}"), m_custom1},
                              {QStringLiteral("{custom2}"), m_custom2},
                              {QStringLiteral("{custom3}"), m_custom3}}));
    stack->addWidget(Section(tr("默认 LUT 文件"), QString(),
                             {{QStringLiteral("LUT1"), m_lut1}, {QStringLiteral("LUT2"), m_lut2}}));
    m_pauseOnBattery = Switch(QStringLiteral("settings-pause-on-battery"),
                              tr("使用电池供电时暂停队列"), current.PauseOnBattery);
    m_pauseOnBattery->setToolTip(tr("当前任务完成后不再开始下一个，接通电源后自动继续。"));
    auto *queue = new QWidget;
    QVBoxLayout *queueStack = VerticalStack(queue, 8, 0);
    queueStack->addWidget(Section(tr("队列"), QString(), {{tr("同时编码"), m_parallel}}));
    queueStack->addWidget(m_pauseOnBattery, 0, Qt::AlignLeft);
    stack->addWidget(queue);
    m_keepDates = Switch(QStringLiteral("settings-keep-dates"), tr("输出文件保留原文件日期"),
                         current.KeepDates);
    m_keepSubtitles
        = Switch(QStringLiteral("settings-keep-subtitles"),
                 tr("输出文件保留字幕（MKV 原样保留，MP4 转为 mov_text）"), current.KeepSubtitles);
    m_trashOriginals = Switch(QStringLiteral("settings-trash-originals"),
                              tr("替换后将原文件移到回收站"), current.TrashOriginals);
    auto *keeping = new QWidget;
    keeping->setToolTip(tr("替换原文件时，文件的权限、所有者和日期总会保留。"));
    QVBoxLayout *keepingStack = VerticalStack(keeping, 4, 0);
    keepingStack->addWidget(Heading(tr("输出与替换"), true));
    keepingStack->addWidget(m_keepDates, 0, Qt::AlignLeft);
    keepingStack->addWidget(m_keepSubtitles, 0, Qt::AlignLeft);
    keepingStack->addWidget(m_trashOriginals, 0, Qt::AlignLeft);
    stack->addWidget(keeping);
    stack->addWidget(TemplateHelp());

    // Selectable so the settings file's path can be copied from the dialog.
    auto *file = new WrapText(tr("配置文件：") + settingsFilePath, 12, colors::AppSecondary);
    file->setObjectName(QStringLiteral("settings-file"));
    file->SetSelectable(true);
    stack->addWidget(file);

    m_error = new WrapText(QString(), 12, colors::Danger);
    m_error->setObjectName(QStringLiteral("settings-error"));
    // Hidden until Save catches a TukError.
    m_error->setVisible(false);
    stack->addWidget(m_error);
    stack->addStretch(1);

    GlyphButton *cancel = AnswerButton(tr("取消"), Cancelled);
    GlyphButton *saveButton = Button(tr("保存"));
    saveButton->setAccessibleName(tr("保存"));
    AddClass(saveButton, QStringLiteral("primary"));
    connect(saveButton, &QPushButton::clicked, this, &SettingsDialog::Save);
    SetBody(content, {cancel, saveButton});
}

// The label is used only as the accessible name; the visible label comes from Row in Section.
// Cursor at 0 shows the start of a long value.
QLineEdit *SettingsDialog::Box(const QString &name, const QString &label, const QString &value,
                               const QString &placeholder)
{
    auto *box = new QLineEdit(value);
    box->setObjectName(name);
    box->setAccessibleName(label);
    box->setPlaceholderText(placeholder);
    box->setCursorPosition(0);
    return box;
}

// The tool tip covers the whole section, heading and rows; an empty one shows none. Rows appear in
// list order, each as Row(label, box).
QWidget *SettingsDialog::Section(const QString &title, const QString &toolTip,
                                 const QList<QPair<QString, QLineEdit *>> &rows)
{
    auto *section = new QWidget;
    section->setToolTip(toolTip);
    QVBoxLayout *stack = VerticalStack(section, 12, 0);
    stack->addWidget(Heading(title, true));
    for (const auto &[label, box] : rows)
        stack->addWidget(Row(label, box));
    return section;
}

QCheckBox *SettingsDialog::Switch(const QString &name, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text);
    box->setObjectName(name);
    box->setAccessibleName(text);
    box->setChecked(checked);
    return box;
}

// A read-only list of the template variables, shown as one multi-line text.
QWidget *SettingsDialog::TemplateHelp()
{
    auto *help = new QWidget;
    QVBoxLayout *stack = VerticalStack(help, 8, 0);
    stack->addWidget(Heading(tr("可用模板变量"), false));
    QLabel *text = Text(tr("{Source} 源目录 · {name} 原文件名（不带后缀）\n"
                           "{ec} x264 / h264 / h265，音频为 aac / mp3 / copy\n"
                           "{f} 输出后缀（带点） · {height} 输出高度\n"
                           "{date} yyyy-MM-dd · {time} HH-mm-ss · {md} MMdd\n"
                           "{user_docment} 用户文档 · {user_video} 用户视频\n"
                           "{default1} 默认路径1 · {default2} 默认路径2\n"
                           "模板的 * 转为 _；.{f} 自动避免双点。"),
                        12, colors::AppSecondary);
    text->setObjectName(QStringLiteral("settings-variables"));
    stack->addWidget(text);
    return help;
}

// Starts from the settings the dialog opened with, so fields the form does not show keep their
// values. Paths are trimmed, and DefaultPathsInitialized is set on every save.
AppSettings SettingsDialog::Entered() const
{
    AppSettings settings = m_current;
    settings.Ffmpeg = m_ffmpeg->text().trimmed();
    settings.Ffprobe = m_ffprobe->text().trimmed();
    settings.DefaultPath1 = m_default1->text().trimmed();
    settings.DefaultPath2 = m_default2->text().trimmed();
    settings.Lut1 = m_lut1->text().trimmed();
    settings.Lut2 = m_lut2->text().trimmed();
    // Custom values may be file-name fragments where a space is meant.
    settings.Custom1 = m_custom1->text();
    settings.Custom2 = m_custom2->text();
    settings.Custom3 = m_custom3->text();
    settings.DefaultPathsInitialized = true;
    const QString parallel = m_parallel->text().trimmed();
    bool number = true;
    // Empty means 0; otherwise toInt must succeed. E.g. "4" gives 4, while "abc" clears number and
    // "65" is over 64, and both throw.
    const int count = parallel.isEmpty() ? 0 : parallel.toInt(&number);
    if (!number || count < 0 || count > 64)
        throw TukError(TukError::Kind::InvalidOperation,
                       tr("同时编码的任务数请填写 1～64 之间的整数，留空为自动。"));
    settings.ParallelEncodes = count;
    settings.KeepDates = m_keepDates->isChecked();
    settings.KeepSubtitles = m_keepSubtitles->isChecked();
    settings.TrashOriginals = m_trashOriginals->isChecked();
    settings.PauseOnBattery = m_pauseOnBattery->isChecked();
    return settings;
}

void SettingsDialog::Save()
{
    try {
        // Entered may throw before m_save is called, so input that fails to parse never reaches
        // the save function.
        const AppSettings settings = Entered();
        m_save(settings);
        // Recorded only after m_save returns, so SavedSettings holds only settings that were
        // actually saved.
        m_saved = settings;
    } catch (const TukError &error) {
        m_error->setText(error.message());
        m_error->setVisible(true);
        // The line sits below everything else; bring it into view once the body has grown.
        QMetaObject::invokeMethod(
            this, [this] { BodyArea()->ensureWidgetVisible(m_error); }, Qt::QueuedConnection);
        return;
    } catch (...) {
        m_failure = std::current_exception();
        done(Failed);
        return;
    }
    done(Saved);
}

QCoro::Task<std::optional<AppSettings>>
ShowSettingsAsync(QWidget *owner, AppSettings current, QString settingsFilePath,
                  std::function<void(const AppSettings &)> save)
{
    // Held by QPointer so the code can tell, after the await, whether the dialog has already been
    // destroyed.
    QPointer<SettingsDialog> dialog
        = new SettingsDialog(owner, current, settingsFilePath, std::move(save));
    const int answer = co_await ShowDialogAsync(dialog.data());
    // The dialog is only scheduled for deletion, so its outcome can still be read here.
    if (!dialog)
        co_return std::nullopt;
    if (answer == SettingsDialog::Failed)
        std::rethrow_exception(dialog->Failure());
    // Saved yields the settings that went through the save function; any other answer, such as
    // Cancelled, yields nullopt.
    co_return answer == SettingsDialog::Saved ? dialog->SavedSettings() : std::nullopt;
}

} // namespace tuk::ui
