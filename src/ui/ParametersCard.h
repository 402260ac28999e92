// The parameters card on the right of the body: header "导出参数" with the multi-file label
// and the save-preset button, above the scrolling parameter stack.
#pragma once

#include <QFrame>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tuk::ui {

class GlyphButton;

class ParametersCard : public QFrame
{
    Q_OBJECT

public:
    explicit ParametersCard(QWidget *parent = nullptr);

    QLabel *MultiFileLabel() const { return m_multi; }
    GlyphButton *SavePreset() const { return m_save; }
    // The stack the parameter sections go into (spacing 16, margin 16,0,16,16).
    QVBoxLayout *Stack() const { return m_stack; }
    QWidget *StackWidget() const { return m_stackWidget; }

    QSize sizeHint() const override;
    // The least width at which every control still shows without scrolling sideways.
    int ControlsWidth() const;

private:
    QLabel *m_multi;
    GlyphButton *m_save;
    QWidget *m_stackWidget;
    QVBoxLayout *m_stack;
    QScrollArea *m_scroll = nullptr;
};

} // namespace tuk::ui
