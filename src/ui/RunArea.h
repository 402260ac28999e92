// The run area at the bottom of the output bar: the queue line and progress bar, "停止" and
// the start button.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tuk::ui {

class GlyphButton;

class RunArea : public QWidget
{
    Q_OBJECT

public:
    explicit RunArea(QWidget *parent = nullptr);

    QLabel *QueueLine() const { return m_queue; }
    QProgressBar *Progress() const { return m_progress; }
    GlyphButton *Stop() const { return m_stop; }
    GlyphButton *Start() const { return m_start; }
    void SetQueueText(const QString &text);
    // 0…100
    void SetProgress(double percent);
    void SetStartCaption(const QString &caption);

private:
    QLabel *m_queue;
    QProgressBar *m_progress;
    GlyphButton *m_stop;
    GlyphButton *m_start;
};

} // namespace tuk::ui
