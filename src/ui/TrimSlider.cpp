// Drawing and input of the trial range slider.
#include "ui/TrimSlider.h"

#include "ui/Blocks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tuk::ui {

namespace {

constexpr int sliderHeight = 44;
constexpr int sliderMinimumWidth = 240;
constexpr double trackTop = 19;
constexpr double trackHeight = 6;
constexpr double thumbTop = 8;
constexpr double thumbWidth = 12;
constexpr double thumbHeight = 28;
const QColor trackColor = colors::Separator;

// Whole milliseconds, halves to the even millisecond (the default rounding mode).
double WholeMilliseconds(double seconds)
{
    return std::nearbyint(seconds * 1000) / 1000;
}

} // namespace

TrimSlider::TrimSlider(double mediaDuration, QWidget *parent)
    : QWidget(parent)
    , m_duration(mediaDuration)
    , m_end(mediaDuration)
{
    setObjectName(QStringLiteral("trim-slider"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(sliderHeight);
    setMinimumWidth(sliderMinimumWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QCoreApplication::translate("TrimSlider", "试压范围"));
    setToolTip(QCoreApplication::translate(
        "TrimSlider",
        "拖动两端选择试压范围；也可在下方输入精确时间。键盘上/下选择结束/开始端，左/右调整一秒。"));
}

void TrimSlider::SetRange(const TrialRange &range)
{
    m_start = range.Start;
    m_end = range.End;
    update();
}

double TrimSlider::UsableWidth() const
{
    return std::max(1, width() - 2 * Margin);
}

double TrimSlider::X(double seconds) const
{
    return seconds / std::max(0.001, m_duration) * UsableWidth() + Margin;
}

void TrimSlider::Move(double x)
{
    const double value
        = WholeMilliseconds(std::clamp((x - Margin) / UsableWidth() * m_duration, 0.0, m_duration));
    const double gap = std::min(0.001, m_duration);
    // A segment narrower than the gap (typed sub-millisecond times) makes the limits cross; the
    // media's own bounds win then, so the segment never leaves the media nor turns around.
    if (m_endSelected)
        m_end = std::min(std::max(value, m_start + gap), m_duration);
    else
        m_start = std::max(std::min(value, m_end - gap), 0.0);
    update();
    emit Changed(m_start, m_end);
}

void TrimSlider::Render(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(QRectF(Margin, trackTop, UsableWidth(), trackHeight), 3, 3);

    const double left = X(m_start);
    painter.setBrush(colors::AppAccent);
    painter.drawRoundedRect(QRectF(left, trackTop, std::max(0.0, X(m_end) - left), trackHeight), 3,
                            3);

    painter.setPen(QPen(colors::AppAccent, 2));
    painter.setBrush(Qt::white);
    for (const double value : {m_start, m_end})
        painter.drawRoundedRect(
            QRectF(X(value) - thumbWidth / 2, thumbTop, thumbWidth, thumbHeight), 4, 4);
}

QSize TrimSlider::sizeHint() const
{
    return {sliderMinimumWidth, sliderHeight};
}

QSize TrimSlider::minimumSizeHint() const
{
    return {sliderMinimumWidth, sliderHeight};
}

void TrimSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Render(painter);
}

void TrimSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const double x = event->position().x();
    // The end thumb only when strictly nearer: thumbs on top of each other pick the start.
    m_endSelected = std::abs(x - X(m_end)) < std::abs(x - X(m_start));
    // Qt holds the pointer for this widget from the press to the release.
    m_dragging = true;
    setFocus(Qt::MouseFocusReason);
    Move(x);
    event->accept();
}

void TrimSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // A release that never reached us (the grab was lost) ends the drag at the next move.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_dragging = false;
        return;
    }
    Move(event->position().x());
    event->accept();
}

void TrimSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TrimSlider::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        m_endSelected = true;
        break;
    case Qt::Key_Down:
        m_endSelected = false;
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const double step = event->key() == Qt::Key_Left ? -1 : 1;
        Move(X((m_endSelected ? m_end : m_start) + step));
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TrimSlider::hideEvent(QHideEvent *event)
{
    m_dragging = false;
    QWidget::hideEvent(event);
}

bool TrimSlider::event(QEvent *event)
{
    // Losing the pointer ends a drag.
    if (event->type() == QEvent::UngrabMouse)
        m_dragging = false;
    return QWidget::event(event);
}

} // namespace tuk::ui
