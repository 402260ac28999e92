// A check box that shows the indeterminate state only while the selected tasks disagree, and
// whose click moves indeterminate to unchecked (not to checked, as a plain three-state box does).
#pragma once

#include "app/SelectionView.h"

#include <QCheckBox>

namespace tuk::ui {

class ThreeStateBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit ThreeStateBox(const QString &text, QWidget *parent = nullptr);

    // Pushes a refreshed state; three-state display is allowed only for Indeterminate.
    void SetCheck(const CheckView &view);
    tuk::CheckState State() const;

protected:
    void nextCheckState() override;
};

} // namespace tuk::ui
