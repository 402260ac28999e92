// The dialog frame, the message and stop-confirmation dialogs and the help button.
#include "ui/Dialog.h"
#include "ui/PlainToolTip.h"
#include "ui/PopupPlacement.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/WrapText.h"

#include <QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// 0 is also what QDialog gives on reject (close box, Esc), so those closes read as no answer;
// answers from buttons are above 0.
constexpr int noAnswer = 0;
constexpr int yes = 1;
constexpr int no = 2;

// The stretch after the children keeps them at the top when the body is taller than they are.
QWidget *Stack(int spacing, int margin, const QList<QWidget *> &children)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margin, margin, margin, margin);
    for (QWidget *child : children)
        layout->addWidget(child);
    layout->addStretch(1);
    return content;
}

} // namespace

Dialog::Dialog(QWidget *owner, const QString &title, int height, int width)
    : QDialog(owner)
{
    setWindowTitle(title);
    // The minimum is set before the resize, so a smaller requested size becomes 480 × 240.
    setMinimumSize(480, 240);
    resize(width, height);
    setModal(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, colors::WindowBackground);
    setPalette(p);
    setAutoFillBackground(true);
    // The dialog is its own window, so the owner's font is copied onto it to match the main
    // window's text.
    if (owner)
        setFont(owner->font());
}

void Dialog::showEvent(QShowEvent *event)
{
    // Placed when first shown, after callers have set the final size.
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        CentreOnOwner();
    }
    QDialog::showEvent(event);
}

void Dialog::CentreOnOwner()
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // With no visible owner the dialog keeps the position the window system gives it.
    if (!owner || !owner->isVisible())
        return;
    // Frame on frame: the dialog's title bar is as high as the owner's (one window manager), so
    // its frame is the owner's frame margins around its own size.
    const QRect ownerFrame = owner->frameGeometry();
    const QRect ownerClient = owner->geometry();
    // Example: owner frame 1000 × 700 at (100, 50) and client 984 × 660 give margins 16 × 40; a
    // 560 × 340 dialog has frame 576 × 380 and its top left is (312, 210).
    const QSize frame = size()
        + QSize(ownerFrame.width() - ownerClient.width(),
                ownerFrame.height() - ownerClient.height());
    QPoint topLeft(ownerFrame.x() + (ownerFrame.width() - frame.width()) / 2,
                   ownerFrame.y() + (ownerFrame.height() - frame.height()) / 2);
    // Never off the owner's screen where it fits there.
    if (const QScreen *screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        // right() is inclusive, hence the + 1; qMax keeps the upper bound at least the left edge,
        // so a frame wider than the screen sits at the left edge instead of giving qBound an empty
        // range.
        topLeft.setX(
            qBound(room.left(), topLeft.x(), qMax(room.left(), room.right() + 1 - frame.width())));
        topLeft.setY(
            qBound(room.top(), topLeft.y(), qMax(room.top(), room.bottom() + 1 - frame.height())));
    }
    // For a window, move places the frame's top left, which is what topLeft holds.
    move(topLeft);
}

void Dialog::SetBody(QWidget *content, const QList<QPushButton *> &buttons)
{
    // The layout is installed on the dialog itself, so SetBody is meant to be called once.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_area = new QScrollArea;
    m_area->setObjectName(QStringLiteral("dialog-body"));
    // The content is resized to the area's width and the horizontal bar is off, so wide content
    // wraps or narrows instead of scrolling sideways.
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setFrameShape(QFrame::NoFrame);
    QPalette white = m_area->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_area->setPalette(white);
    m_area->setAutoFillBackground(true);
    // Both the area and the content fill with white, so no window background shows through around
    // or behind the content.
    content->setAutoFillBackground(true);
    content->setPalette(white);
    m_area->setWidget(content);
    layout->addWidget(m_area, 1);

    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("dialog-buttons"));
    bar->setFrameShape(QFrame::NoFrame);
    auto *rule = new QFrame;
    rule->setFixedHeight(1);
    QPalette line = rule->palette();
    line.setColor(QPalette::Window, colors::DisabledBorder);
    rule->setPalette(line);
    rule->setAutoFillBackground(true);
    // The rule goes in before the bar, so it lies between the body and the buttons.
    layout->addWidget(rule);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(8);
    row->addStretch(1);
    // The buttons sit at the right after the stretch, in the order given, each at least 96 wide.
    for (QPushButton *button : buttons) {
        button->setMinimumWidth(96);
        row->addWidget(button);
    }
    layout->addWidget(bar);
}

GlyphButton *Dialog::AnswerButton(const QString &text, int answer, const QString &classes)
{
    GlyphButton *button = Button(text);
    button->setAccessibleName(text);
    if (!classes.isEmpty())
        AddClass(button, classes);
    // done closes the dialog with the answer and emits finished, which ShowDialogAsync awaits.
    connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
    return button;
}

QCoro::Task<int> ShowDialogAsync(QPointer<Dialog> dialog)
{
    // A dialog already gone answers 0.
    if (!dialog)
        co_return noAnswer;
    // open returns at once, so the caller's event loop keeps running while the coroutine waits for
    // finished.
    dialog->open();
    const int answer = co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog may have been destroyed while waiting, so the pointer is checked before deleting
    // it later.
    if (dialog)
        dialog->deleteLater();
    co_return answer;
}

Dialog *MessageDialog(QWidget *owner, const QString &title, const QString &text)
{
    // 340 high, with the default width of 560.
    auto *dialog = new Dialog(owner, title, 340);
    // Failure messages often carry long paths, which must wrap rather than widen the body.
    auto *body = new WrapText(text, 14, colors::AppSecondary);
    body->setObjectName(QStringLiteral("message-text"));
    body->SetSelectable(true);
    QWidget *content = Stack(16, 24, {Heading(title, true), body});
    GlyphButton *ok = dialog->AnswerButton(QCoreApplication::translate("Dialog", "确定"), yes,
                                           QStringLiteral("primary"));
    // As the default button, Enter answers yes.
    ok->setDefault(true);
    dialog->SetBody(content, {ok});
    return dialog;
}

// Parameters are taken by value so they stay alive across the suspension while the dialog is open.
QCoro::Task<> ShowMessageAsync(QWidget *owner, QString title, QString text)
{
    co_await ShowDialogAsync(MessageDialog(owner, title, text));
}

Dialog *ConfirmDialog(QWidget *owner, const QString &text)
{
    // 240 is also the minimum height.
    auto *dialog = new Dialog(owner, QCoreApplication::translate("Dialog", "停止任务"), 240);
    QWidget *content
        = Stack(12, 24,
                {Heading(QCoreApplication::translate("Dialog", "停止编码并退出？"), true),
                 new WrapText(text, 14, colors::AppSecondary)});
    // "继续编码" answers 2 and closing answers 0, so only "停止并退出" counts as yes.
    GlyphButton *keep = dialog->AnswerButton(QCoreApplication::translate("Dialog", "继续编码"), no);
    GlyphButton *stop = dialog->AnswerButton(QCoreApplication::translate("Dialog", "停止并退出"),
                                             yes, QStringLiteral("primary"));
    dialog->SetBody(content, {keep, stop});
    return dialog;
}

QCoro::Task<bool> ConfirmAsync(QWidget *owner, QString text)
{
    co_return co_await ShowDialogAsync(ConfirmDialog(owner, text)) == yes;
}

GlyphButton *Help(const QString &text)
{
    // The button has no text, only the glyph; the tooltip and the flyout both show the same text.
    GlyphButton *button = Button(QString());
    AddClass(button, QStringLiteral("command help"));
    button->SetGlyph(QStringLiteral("help"), 16);
    SetPlainToolTip(button, text);
    button->setAccessibleName(QCoreApplication::translate("Dialog", "查看说明"));
    QObject::connect(button, &QPushButton::clicked, button, [button, text] {
        // A Popup child of the button closes on a click outside it, and WA_DeleteOnClose frees it
        // then, so each click builds a fresh flyout.
        auto *flyout = new QFrame(button, Qt::Popup);
        flyout->setAttribute(Qt::WA_DeleteOnClose);
        flyout->setObjectName(QStringLiteral("help-flyout"));
        AddClass(flyout, QStringLiteral("surface"));
        auto *layout = new QVBoxLayout(flyout);
        layout->setContentsMargins(16, 12, 16, 12);
        QLabel *label = Text(text, 14, colors::AppText);
        // Polishing first makes fontMetrics use the style sheet's font for the measuring below.
        label->ensurePolished();
        // As wide as its longest line up to 340; QLabel's own guess wraps at about half that.
        int longest = 0;
        for (const QString &line : text.split(u'\n'))
            longest = std::max(longest, label->fontMetrics().horizontalAdvance(line) + 1);
        label->setFixedWidth(std::min(340, longest));
        layout->addWidget(label);
        // ShowPopup places and shows the flyout against the button, with 4 passed as its offset.
        ShowPopup(flyout, button, 4);
    });
    return button;
}

} // namespace tuk::ui
