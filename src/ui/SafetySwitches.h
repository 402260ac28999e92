// The output bar's row of safety switches: "覆盖同名文件", "替换原文件", "画面检查" and their help.
#pragma once

#include "app/SelectionView.h"

#include <QWidget>

namespace tuk::ui {

class GlyphButton;
class SelectionCheckBox;

class SafetySwitches : public QWidget
{
    Q_OBJECT

public:
    explicit SafetySwitches(QWidget *parent = nullptr);

    SelectionCheckBox *Overwrite() const { return m_overwrite; }
    SelectionCheckBox *ReplaceSource() const { return m_replace; }
    SelectionCheckBox *CheckFrames() const { return m_checkFrames; }

    // Pushes the selection's values; emits nothing.
    void Show(const SelectionView &view);

private:
    SelectionCheckBox *m_overwrite;
    SelectionCheckBox *m_replace;
    SelectionCheckBox *m_checkFrames;
    GlyphButton *m_help;
};

} // namespace tuk::ui
