// The trial dialog's widgets; its rules live in the app layer's trial model.
#include "ui/TrialDialog.h"

#include "app/TrialModel.h"
#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/TrimSlider.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// Answer codes: Confirm passes confirmed to done() only after the boxes pass, and the cancel
// button answers cancelled.
constexpr int confirmed = 1;
constexpr int cancelled = 2;

// A caption above a time box.
QWidget *TimeField(const QString &caption, QLineEdit *box)
{
    auto *field = new QWidget;
    auto *layout = new QVBoxLayout(field);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(Text(caption, 14, colors::AppSecondary));
    // Besides laying out the caption above the box with a 4 pixel gap, this tags the box itself
    // "tall" and gives it the caption as its accessible name.
    AddClass(box, QStringLiteral("tall"));
    box->setAccessibleName(caption);
    layout->addWidget(box);
    return field;
}

} // namespace

TrialDialog::TrialDialog(QWidget *owner, const QString &sourcePath, double mediaDuration)
    : Dialog(owner, tr("试压一段"), 370)
    , m_duration(mediaDuration)
    , m_result(std::make_shared<std::optional<TrialRange>>())
{
    // The slider and both boxes start from this one range, so they agree before any edit and the
    // first Refresh finds a valid pair.
    const TrialRange initial = TrialRange::Default(mediaDuration);

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setSpacing(12);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->addWidget(Heading(QFileInfo(sourcePath).fileName(), false));

    m_slider = new TrimSlider(mediaDuration);
    m_slider->SetRange(initial);
    stack->addWidget(m_slider);

    m_start = new QLineEdit(TrialRange::Format(initial.Start));
    m_start->setObjectName(QStringLiteral("trial-start"));
    m_end = new QLineEdit(TrialRange::Format(initial.End));
    m_end->setObjectName(QStringLiteral("trial-end"));
    auto *times = new QWidget;
    QGridLayout *grid = Grid(QStringLiteral("*,16,*"));
    times->setLayout(grid);
    Cell(grid, TimeField(tr("开始时间"), m_start), 0);
    Cell(grid, TimeField(tr("结束时间"), m_end), 2);
    stack->addWidget(times);

    m_durationText = Text(QString(), 14, colors::AppSecondary);
    m_durationText->setObjectName(QStringLiteral("trial-duration"));
    stack->addWidget(m_durationText);
    stack->addWidget(
        Text(tr("时间格式：时:分:秒。试压结果另存，不替换原文件。"), 12, colors::AppSecondary));
    m_error = Text(QString(), 12, colors::Danger);
    m_error->setObjectName(QStringLiteral("trial-error"));
    stack->addWidget(m_error);
    stack->addStretch(1);

    GlyphButton *cancel = AnswerButton(tr("取消"), cancelled);
    // Cancel is not auto-default, so Enter still goes to the default "试压" button even while cancel
    // has the focus.
    cancel->setAutoDefault(false);
    // A plain button, not an answer button: its click does not close the dialog by itself; Confirm
    // checks the boxes first and closes only on a valid range.
    GlyphButton *confirm = Button(tr("试压"));
    confirm->setAccessibleName(confirm->text());
    AddClass(confirm, QStringLiteral("primary"));
    confirm->setDefault(true);
    m_confirm = confirm;
    SetBody(content, {cancel, confirm});

    // Typing in either box revalidates; a slider move rewrites both boxes through WriteFields,
    // which then refreshes once.
    connect(m_start, &QLineEdit::textChanged, this, &TrialDialog::Refresh);
    connect(m_end, &QLineEdit::textChanged, this, &TrialDialog::Refresh);
    connect(m_slider, &TrimSlider::Changed, this, &TrialDialog::WriteFields);
    connect(confirm, &QPushButton::clicked, this, &TrialDialog::Confirm);
    // Runs once so the duration line, the error line and the confirm button match the initial
    // boxes.
    Refresh();
}

std::optional<TrialRange> TrialDialog::ReadFields() const
{
    // The boxes' text is read together with the slider's current range and the media duration;
    // nullopt means the boxes do not form a usable segment.
    return trial::ReadFields(m_start->text(), m_end->text(), m_slider->Range(), m_duration);
}

void TrialDialog::Refresh()
{
    // Skipped while WriteFields sets the boxes: each setText fires textChanged, and after only the
    // start is rewritten the pair would mix a new start with the old end.
    if (m_writing)
        return;
    const std::optional<TrialRange> range = ReadFields();
    m_confirm->setEnabled(range.has_value());
    m_error->setText(trial::ErrorText(range));
    // Only a valid range moves the thumbs; an invalid one leaves them where they were. SetRange
    // raises no Changed, so this cannot loop back into WriteFields.
    if (range)
        m_slider->SetRange(*range);
    m_durationText->setText(trial::DurationText(range));
}

void TrialDialog::WriteFields(double start, double end)
{
    m_writing = true;
    m_start->setText(TrialRange::Format(start));
    m_end->setText(TrialRange::Format(end));
    m_writing = false;
    // One Refresh once both boxes hold the slider's values, so the error, duration and button
    // state reflect the finished pair.
    Refresh();
}

void TrialDialog::Confirm()
{
    // Read again rather than trusting the button's enabled state, so only a valid range is ever
    // stored.
    const std::optional<TrialRange> range = ReadFields();
    if (!range)
        return;
    *m_result = range;
    done(confirmed);
}

QCoro::Task<std::optional<TrialRange>> ShowTrialDialogAsync(QWidget *owner, const MediaJob &task)
{
    // Without media facts no dialog opens and the caller gets nothing.
    if (!task.Info())
        co_return std::nullopt;
    const double duration = trial::RequireDuration(task);
    auto *dialog = new TrialDialog(owner, task.Path(), duration);
    // The shared result is taken before awaiting because the dialog may be gone once closed; it
    // stays empty unless Confirm stored a range.
    const std::shared_ptr<const std::optional<TrialRange>> result = dialog->Result();
    co_await ShowDialogAsync(dialog);
    co_return *result;
}

} // namespace tuk::ui
