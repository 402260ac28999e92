// Custom-value fields.
#include "ui/CustomValueBox.h"
#include "ui/PlainToolTip.h"

#include "ui/Blocks.h"

#include <QFocusEvent>
#include <QLabel>

namespace tuk::ui {

// The unit label is a child of the box, not of a layout; resizeEvent keeps it pinned to the right
// end.
CustomValueBox::CustomValueBox(CustomFieldKind kind, const QString &unit, const Context &context,
                               QWidget *parent)
    : QLineEdit(parent)
    , m_field(kind)
    , m_context(context)
{
    AddClass(this, QStringLiteral("custom-value"));
    setMinimumHeight(32);
    if (!unit.isEmpty()) {
        m_unit = Text(unit, 12, colors::AppSecondary);
        m_unit->setWordWrap(false);
        m_unit->setParent(this);
        // Clicks on the unit go through to the line edit under it, so they still place the cursor.
        m_unit->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The label is sized now so its width can set the text margin below.
        m_unit->adjustSize();
        // Room for the unit: 8 before it and 10 after it.
        setTextMargins(0, 0, m_unit->sizeHint().width() + 8, 0);
    }
    connect(this, &QLineEdit::textChanged, this, &CustomValueBox::OnTextChanged);
    // Enter commits with forced set; the signal goes out only when the outcome is not Nothing.
    connect(this, &QLineEdit::returnPressed, this, [this] { Emit(Commit(true)); });
}

void CustomValueBox::OnTextChanged(const QString &text)
{
    // setText below emits textChanged again; the flag stops that from re-entering the reduction.
    if (m_reducing)
        return;
    // An empty Refreshing function counts as not refreshing.
    const bool refreshing = m_context.Refreshing && m_context.Refreshing();
    // The field decides from the text, the focus and the refresh state whether to replace the
    // text; nullopt keeps what was typed.
    if (const std::optional<QString> reduced
        = m_field.OnTextChanged(text, hasFocus(), refreshing)) {
        m_reducing = true;
        setText(*reduced);
        // After a replacement the cursor goes after the last character.
        setCursorPosition(int(reduced->size()));
        m_reducing = false;
    }
}

CustomCommit CustomValueBox::Commit(bool forced)
{
    const bool refreshing = m_context.Refreshing && m_context.Refreshing();
    // The commit sees the selection as it is now, whether the box is enabled, and whether a
    // refresh is under way.
    const CustomCommit commit
        = m_field.Commit(text(), forced, m_context.Selection(), isEnabled(), refreshing);
    switch (commit.Result) {
    case CustomCommit::Outcome::Applied:
        SetInvalid(false);
        // An empty commit text keeps what the user typed; otherwise the box shows the applied text
        // only when it differs.
        if (!commit.Text.isEmpty() && commit.Text != text())
            setText(commit.Text);
        break;
    case CustomCommit::Outcome::Refused:
        SetInvalid(true);
        // The decimal fields show their range again; the LUT fields keep theirs.
        if (m_field.Kind() == CustomFieldKind::Bitrate || m_field.Kind() == CustomFieldKind::Crf)
            SetPlainToolTip(this, commit.Message);
        break;
    // These outcomes leave the border as it was.
    case CustomCommit::Outcome::Discarded:
    case CustomCommit::Outcome::Nothing:
        break;
    }
    // Returned so forced callers such as the custom toggle can act on the outcome; only Emit turns
    // it into the Committed signal.
    return commit;
}

void CustomValueBox::Emit(const CustomCommit &commit)
{
    if (commit.Result != CustomCommit::Outcome::Nothing)
        emit Committed(commit);
}

void CustomValueBox::ShowView(const FieldView &view)
{
    // Compared first so a refresh with the same placeholder changes nothing.
    if (placeholderText() != view.Placeholder)
        setPlaceholderText(view.Placeholder);
    if (const std::optional<QString> replacement = view.Replacement(text(), hasFocus()))
        setText(*replacement);
    // Without the focus a refresh clears the red border; while the user is still typing the border
    // of a refused value stays.
    if (!hasFocus())
        SetInvalid(false);
}

void CustomValueBox::SetInvalid(bool invalid)
{
    // The invalid state lives only in the style class, so Invalid reads it back from there.
    SetClass(this, QStringLiteral("invalid"), invalid);
}

bool CustomValueBox::Invalid() const
{
    return HasClass(this, QStringLiteral("invalid"));
}

void CustomValueBox::focusInEvent(QFocusEvent *event)
{
    // The field learns the selection before the base handler runs, so it belongs to the selection
    // the box was focused for.
    m_field.OnFocus(m_context.Selection());
    QLineEdit::focusInEvent(event);
}

void CustomValueBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A custom row closed by a refresh drops what was typed in it; losing the focus to a popup
    // of the window (a menu, a flyout) is not leaving the field. A field inside a flyout is left
    // when the flyout closes.
    const bool inFlyout = window()->windowType() == Qt::Popup;
    // Hidden means the row was closed; the typed text is dropped without a commit.
    if (!inFlyout && !isVisible()) {
        m_field.DropTyped();
        return;
    }
    if (!inFlyout && event->reason() == Qt::PopupFocusReason)
        return;
    // Otherwise the text is committed without force.
    Emit(Commit(false));
}

void CustomValueBox::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    if (!m_unit)
        return;
    const QSize size = m_unit->sizeHint();
    // Right edge 10 pixels in, centred vertically: a 200 × 32 box with a 30 × 16 unit puts it at
    // (160, 8).
    m_unit->setGeometry(width() - 10 - size.width(), (height() - size.height()) / 2, size.width(),
                        size.height());
}

} // namespace tuk::ui
