// A vertical stack with one spacing between its children and one margin all round.
#pragma once

class QVBoxLayout;
class QWidget;

namespace tuk::ui {

// Makes the stack the owner's layout.
QVBoxLayout *VerticalStack(QWidget *owner, int spacing, int margin);

} // namespace tuk::ui
