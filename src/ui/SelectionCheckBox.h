// A check box that shows the flag of a whole selection: checked, unchecked, or indeterminate
// while the tasks disagree. A click always ends in a two-state value (indeterminate clicks to
// unchecked) and is reported once, as the state the edit writes.
#pragma once

#include "app/SelectionView.h"

#include <QCheckBox>

namespace tuk::ui {

class SelectionCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit SelectionCheckBox(const QString &text, QWidget *parent = nullptr);

    // Pushes the selection's state; emits nothing.
    void Show(const CheckView &view);
    CheckState State() const;

signals:
    // The user clicked the box into `state`.
    void StateClicked(tuk::CheckState state);

protected:
    void nextCheckState() override;
};

} // namespace tuk::ui
