// The trial result dialog.
#include "ui/TrialResultDialog.h"

#include "app/TrialModel.h"
#include "core/FormatSize.h"
#include "ui/Blocks.h"
#include "ui/GlyphButton.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// The answer code of "关闭"; the play and reveal buttons are plain buttons, so clicking them leaves
// the dialog open.
constexpr int closed = 1;

} // namespace

TrialResultDialog::TrialResultDialog(QWidget *owner, const EncodeResult &result,
                                     const TrialSource &source, FileAction play, FileAction reveal)
    : Dialog(owner, tr("试压完成"), 280)
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setSpacing(12);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->addWidget(Heading(tr("试压完成"), false));
    QLabel *size = Text(FormatSize::Units(result.Bytes, 0), 14, colors::AppSecondary);
    size->setObjectName(QStringLiteral("trial-size"));
    stack->addWidget(size);
    // Combines the trial's bytes with the segment length and the source's duration and bytes; an
    // empty string means no prediction, and the line is left out.
    const QString prediction = trial::PredictionText(result.Bytes, source.SegmentDuration,
                                                     source.Duration, source.Bytes);
    if (!prediction.isEmpty()) {
        QLabel *predicted = Text(prediction, 14, colors::AppSecondary);
        predicted->setObjectName(QStringLiteral("trial-prediction"));
        stack->addWidget(predicted);
    }
    if (!result.Search.isEmpty()) {
        // The CRF the target-quality search picked for this segment.
        QLabel *search = Text(result.Search, 12, colors::AppSecondary);
        search->setObjectName(QStringLiteral("trial-search"));
        search->setWordWrap(true);
        stack->addWidget(search);
    }
    QLabel *path = Text(result.Output, 12, colors::AppSecondary);
    path->setObjectName(QStringLiteral("trial-output"));
    // Mouse-selectable so the output path can be copied.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(path);
    stack->addStretch(1);

    GlyphButton *playButton = Button(tr("播放试压文件"));
    playButton->setAccessibleName(playButton->text());
    GlyphButton *revealButton = Button(tr("打开所在目录"));
    revealButton->setAccessibleName(revealButton->text());
    GlyphButton *close = AnswerButton(tr("关闭"), closed);
    // Enter closes, whichever button has the focus.
    playButton->setAutoDefault(false);
    revealButton->setAutoDefault(false);
    close->setDefault(true);
    // A copy of the path is captured by value in both handlers, so clicks never read `result`, a
    // reference that need only live through the constructor.
    const QString output = result.Output;
    connect(playButton, &QPushButton::clicked, this, [play, output] {
        // An empty action leaves the button doing nothing on click.
        if (play)
            play(output);
    });
    connect(revealButton, &QPushButton::clicked, this, [reveal, output] {
        if (reveal)
            reveal(output);
    });
    SetBody(content, {playButton, revealButton, close});
}

namespace {

// The coroutine holds the dialog only through a QPointer, and finishes when ShowDialogAsync
// reports the dialog closed.
QCoro::Task<> AwaitClosed(QPointer<Dialog> dialog)
{
    co_await ShowDialogAsync(dialog);
}

} // namespace

// Not a coroutine itself: the actions are moved into the dialog before anything is awaited.
QCoro::Task<> ShowTrialResultAsync(QWidget *owner, const EncodeResult &result,
                                   const TrialSource &source, FileAction play, FileAction reveal)
{
    // All of `result` and `source` is read inside the constructor, so the caller's references need
    // only last through this call.
    return AwaitClosed(
        new TrialResultDialog(owner, result, source, std::move(play), std::move(reveal)));
}

} // namespace tuk::ui
