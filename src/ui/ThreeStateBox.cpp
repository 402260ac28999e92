// Three-state check boxes of the parameters panel and the output bar.
#include "ui/ThreeStateBox.h"

namespace tuk::ui {

namespace {

// Indeterminate maps to Qt::PartiallyChecked, and Unchecked, like any value outside the three
// cases, falls through to Qt::Unchecked.
Qt::CheckState ToQt(tuk::CheckState state)
{
    switch (state) {
    case tuk::CheckState::Checked:
        return Qt::Checked;
    case tuk::CheckState::Indeterminate:
        return Qt::PartiallyChecked;
    case tuk::CheckState::Unchecked:
        break;
    }
    return Qt::Unchecked;
}

} // namespace

ThreeStateBox::ThreeStateBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{ }

void ThreeStateBox::SetCheck(const CheckView &view)
{
    setTristate(view.Tristate());
    setCheckState(ToQt(view.State));
    setEnabled(view.Enabled);
}

tuk::CheckState ThreeStateBox::State() const
{
    switch (checkState()) {
    case Qt::Checked:
        return tuk::CheckState::Checked;
    case Qt::PartiallyChecked:
        return tuk::CheckState::Indeterminate;
    case Qt::Unchecked:
        break;
    }
    return tuk::CheckState::Unchecked;
}

void ThreeStateBox::nextCheckState()
{
    // Three-state mode is turned off before the new state is set, so after a user click the box
    // shows only checked or unchecked until SetCheck allows the indeterminate state again.
    const tuk::CheckState next = NextCheckState(State());
    setTristate(false);
    setCheckState(ToQt(next));
}

} // namespace tuk::ui
