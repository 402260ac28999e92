// One look-up-table row of the parameters panel: "加载LutN", the strength button with its
// flyout (field, slider, reset) and the button that picks the table's file. The flyout is built
// when first opened (or asked for), showing the strength last shown.
#pragma once

#include "app/SelectionView.h"
#include "ui/CustomValueBox.h"

#include <QWidget>

#include <optional>

class QFrame;
class QPushButton;
class QSlider;

namespace tuk::ui {

class GlyphButton;
class SelectionCheckBox;

class LutRow : public QWidget
{
    Q_OBJECT

public:
    // n is 1 or 2.
    LutRow(int n, const CustomValueBox::Context &context, QWidget *parent = nullptr);

    int Number() const { return m_n; }
    SelectionCheckBox *Load() const { return m_load; }
    QPushButton *StrengthButton() const { return m_strength; }
    GlyphButton *FileButton() const { return m_file; }
    // The flyout and its controls: none until built.
    QFrame *Flyout() const { return m_flyout; }
    CustomValueBox *StrengthInput() const { return m_input; }
    QSlider *Slider() const { return m_slider; }
    QPushButton *Reset() const { return m_reset; }

    void ShowStrength(const LutStrengthView &view);
    void ShowLink(const LutLinkView &view, bool enabled);
    // Opens the flyout below the strength button.
    void OpenFlyout();
    // Builds the flyout unless built; FlyoutBuilt tells when it is.
    void BuildFlyout();

signals:
    void FlyoutBuilt();

private:
    int m_n;
    CustomValueBox::Context m_context;
    // The strength last shown, for a flyout built later.
    std::optional<LutStrengthView> m_strengthView;
    SelectionCheckBox *m_load = nullptr;
    QPushButton *m_strength = nullptr;
    GlyphButton *m_file = nullptr;
    QFrame *m_flyout = nullptr;
    CustomValueBox *m_input = nullptr;
    QSlider *m_slider = nullptr;
    QPushButton *m_reset = nullptr;
};

} // namespace tuk::ui
