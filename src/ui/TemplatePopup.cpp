// Template popup: built anew on every opening, so its previews use the time it opened.
#include "ui/TemplatePopup.h"
#include "ui/PlainToolTip.h"

#include "ui/Blocks.h"
#include "ui/PopupPlacement.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// One choice: the template at the left, its preview at the right; the tool tip lists every
// distinct preview and is made only when it is about to show.
class ChoiceButton : public QPushButton
{
public:
    // Only the preview is kept; its tool tip text is built when it is about to show.
    explicit ChoiceButton(const TemplateChoiceView &choice)
        : m_preview(choice.Preview)
    {
        setObjectName(QStringLiteral("path-template"));
        AddClass(this, QStringLiteral("desktop command path-choice"));
        setAccessibleName(choice.Template);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QGridLayout *grid = Grid(QStringLiteral("*,16,*"));
        grid->setContentsMargins(12, 8, 12, 8);
        QLabel *text = SingleLineText(choice.Template, 14, colors::AppSecondary);
        text->setObjectName(QStringLiteral("template-text"));
        // The preview sits in the third grid cell, right-aligned, with the template text in the
        // first.
        QLabel *preview = SingleLineText(m_preview.Text(), 12, colors::Muted);
        preview->setObjectName(QStringLiteral("template-preview"));
        preview->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Transparent labels let presses and hover reach the button itself wherever they land on
        // it.
        for (QLabel *label : {text, preview})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        Cell(grid, text, 0);
        Cell(grid, preview, 2);
        setLayout(grid);
    }

protected:
    bool event(QEvent *event) override
    {
        // The tool tip text is computed from the preview only at this point, when it is about to
        // show.
        if (event->type() == QEvent::ToolTip) {
            ShowPlainToolTip(static_cast<QHelpEvent *>(event)->globalPos(), m_preview.ToolTip(),
                             this);
            return true;
        }
        return QPushButton::event(event);
    }

private:
    PathPreview m_preview;
};

} // namespace

TemplatePopup::TemplatePopup(const QList<TemplateChoiceView> &choices, QWidget *anchor,
                             QWidget *toggle)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_anchor(anchor)
    , m_toggle(toggle)
    , m_window(anchor->window())
{
    setObjectName(QStringLiteral("template-popup"));
    // With WA_DeleteOnClose, every close destroys the popup, so each opening needs a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame *card = Surface();
    outer->addWidget(card);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(4, 4, 4, 4);
    stack->setSpacing(2);
    for (const TemplateChoiceView &choice : choices) {
        auto *button = new ChoiceButton(choice);
        const QString pathTemplate = choice.Template;
        // The popup is closed before Chosen is emitted, so listeners react with the popup already
        // gone from screen; WA_DeleteOnClose deletes it later, not during this slot.
        connect(button, &QPushButton::clicked, this, [this, pathTemplate] {
            close();
            emit Chosen(pathTemplate);
        });
        stack->addWidget(button);
        m_buttons.append(button);
    }
    // The window is watched so that resizing, closing or hiding it closes the popup.
    if (m_window)
        m_window->installEventFilter(this);
}

void TemplatePopup::Open()
{
    if (!m_anchor)
        return;
    // The popup takes the anchor's width before ShowPopup places it.
    setFixedWidth(m_anchor->width());
    ShowPopup(this, m_anchor, 0);
    if (!m_buttons.isEmpty())
        m_buttons.first()->setFocus(Qt::PopupFocusReason);
}

bool TemplatePopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Close || type == QEvent::Hide)
            close();
    }
    return QWidget::eventFilter(watched, event);
}

void TemplatePopup::keyPressEvent(QKeyEvent *event)
{
    // The index is -1 when the keyboard focus is on none of the choices.
    const int index = m_buttons.indexOf(focusWidget());
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        emit Escaped();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!m_buttons.isEmpty()) {
            const int step = event->key() == Qt::Key_Down ? 1 : -1;
            // Focus wraps around the choices. With 3 buttons, Up from the first gives (0 - 1 + 3)
            // % 3 = 2, the last. Down from the last gives (2 + 1 + 3) % 3 = 0. With no focused
            // choice the start is taken as 0, so Down lands on the second.
            const int next = (std::max(index, 0) + step + m_buttons.size()) % m_buttons.size();
            m_buttons[next]->setFocus(Qt::TabFocusReason);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter does nothing unless a choice has focus. Otherwise it clicks that choice, which
        // closes the popup and emits Chosen.
        if (index >= 0)
            static_cast<QPushButton *>(m_buttons[index])->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TemplatePopup::mousePressEvent(QMouseEvent *event)
{
    // A click on the button that opened the popup only closes it; without this the click would
    // reach the button after the popup closed and open it again.
    if (!rect().contains(event->position().toPoint()) && m_toggle
        && m_toggle->rect().contains(m_toggle->mapFromGlobal(event->globalPosition().toPoint())))
        setAttribute(Qt::WA_NoMouseReplay);
    // The base handling closes the popup for a press outside it.
    QWidget::mousePressEvent(event);
}

} // namespace tuk::ui
