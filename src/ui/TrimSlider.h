// The two-thumb range slider of the trial dialog: a track, the chosen span and a start and an
// end thumb, moved with the pointer or the arrow keys, in whole milliseconds of the media.
#pragma once

#include "core/TrialRange.h"

#include <QWidget>

class QPainter;

namespace tuk::ui {

class TrimSlider : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Margin = 12;

    TrimSlider(double mediaDuration, QWidget *parent = nullptr);

    double MediaDuration() const { return m_duration; }
    TrialRange Range() const { return {m_start, m_end}; }
    // Sets both values and redraws without raising Changed.
    void SetRange(const TrialRange &range);
    // Which thumb the keys and the pointer move: the end thumb, or the start thumb.
    bool EndSelected() const { return m_endSelected; }
    void SetEndSelected(bool end) { m_endSelected = end; }
    bool IsDragging() const { return m_dragging; }

    // Pixel position of a time.
    double X(double seconds) const;
    // Moves the selected thumb to the time under pixel `x`: clamped to the media, whole
    // milliseconds (halves to even), at least 1 ms from the other thumb; raises Changed.
    void Move(double x);
    void Render(QPainter &painter) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Changed(double start, double end);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    double UsableWidth() const;

    double m_duration;
    double m_start = 0;
    double m_end = 0;
    bool m_dragging = false;
    bool m_endSelected = false;
};

} // namespace tuk::ui
