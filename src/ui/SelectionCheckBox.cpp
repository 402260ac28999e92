// Selection check box: the three-state display exists only while the tasks disagree.
#include "ui/SelectionCheckBox.h"

namespace tuk::ui {

namespace {

// Unchecked and any value the switch does not list fall through to Qt::Unchecked.
Qt::CheckState QtState(CheckState state)
{
    switch (state) {
    case CheckState::Checked:
        return Qt::Checked;
    case CheckState::Indeterminate:
        return Qt::PartiallyChecked;
    case CheckState::Unchecked:
        break;
    }
    return Qt::Unchecked;
}

} // namespace

SelectionCheckBox::SelectionCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    setAccessibleName(text);
    // QAbstractButton emits clicked only after nextCheckState has run, so State() already returns
    // the new value.
    connect(this, &QCheckBox::clicked, this, [this] { emit StateClicked(State()); });
}

void SelectionCheckBox::Show(const CheckView &view)
{
    // Blocks the box's own signals while the state is pushed; clicked is emitted only on user
    // clicks anyway.
    const QSignalBlocker blocker(this);
    // Tri-state is set before the state, so Qt::PartiallyChecked can be taken when the view asks
    // for it.
    setTristate(view.Tristate());
    setCheckState(QtState(view.State));
    setEnabled(view.Enabled);
}

CheckState SelectionCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked:
        return CheckState::Checked;
    case Qt::PartiallyChecked:
        return CheckState::Indeterminate;
    case Qt::Unchecked:
        break;
    }
    return CheckState::Unchecked;
}

void SelectionCheckBox::nextCheckState()
{
    const CheckState next = NextCheckState(State());
    // Turning tri-state off first means a click can never lead back to the indeterminate display;
    // only Show can restore it.
    setTristate(false);
    setCheckState(QtState(next));
}

} // namespace tuk::ui
