// Vertical stacks.
#include "ui/Stack.h"

#include <QVBoxLayout>

namespace tuk::ui {

// Constructing the layout with owner installs it as owner's layout; the one margin applies on all
// four sides.
QVBoxLayout *VerticalStack(QWidget *owner, int spacing, int margin)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margin, margin, margin, margin);
    return layout;
}

} // namespace tuk::ui
