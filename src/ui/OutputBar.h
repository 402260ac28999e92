// The strip above the footer: the output path and safety switches, and the run area.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tuk::ui {

class OutputPathRow;
class RunArea;
class SafetySwitches;

class OutputBar : public QWidget
{
    Q_OBJECT

public:
    explicit OutputBar(QWidget *parent = nullptr);

    OutputPathRow *Path() const { return m_path; }
    SafetySwitches *Safety() const { return m_safety; }
    RunArea *Run() const { return m_run; }
    // The rows above the run area (output path, safety switches) go here, in order.
    QVBoxLayout *Rows() const { return m_rows; }

private:
    QVBoxLayout *m_rows;
    OutputPathRow *m_path;
    SafetySwitches *m_safety;
    RunArea *m_run;
};

} // namespace tuk::ui
