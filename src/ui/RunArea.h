// The run area at the bottom of the output bar: the queue line and progress bar, "停止", the
// start button and beside it the small "队列结束后" menu button; above the queue line, while a
// suspend or power-off is counted down, the notice with its cancel button.
#pragma once

#include <QWidget>

class QLabel;
class QMenu;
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
    GlyphButton *AfterQueue() const { return m_afterQueue; }
    QMenu *AfterQueueMenu() const { return m_afterQueueMenu; }
    GlyphButton *CancelNotice() const { return m_cancelNotice; }
    // The countdown notice; an empty text hides it.
    void SetNotice(const QString &text);
    // The chosen action's name on the menu button; empty shows the glyph alone.
    void SetAfterQueueCaption(const QString &caption, const QString &toolTip);
    void SetQueueText(const QString &text);
    // 0…100
    void SetProgress(double percent);
    void SetStartCaption(const QString &caption);

private:
    QLabel *m_queue;
    QProgressBar *m_progress;
    GlyphButton *m_stop;
    GlyphButton *m_start;
    GlyphButton *m_afterQueue;
    QMenu *m_afterQueueMenu;
    QWidget *m_noticeRow;
    QLabel *m_notice;
    GlyphButton *m_cancelNotice;
};

} // namespace tuk::ui
