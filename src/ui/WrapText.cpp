// Text laid out by hand: QLabel only breaks at word boundaries, so a long path would widen the
// whole dialog body instead of wrapping.
#include "ui/WrapText.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tuk::ui {

namespace {

// Wide enough that a short text keeps to one line in a size hint, as a label's would.
constexpr int preferredColumns = 60;

} // namespace

WrapText::WrapText(const QString &text, int size, const QColor &color, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = this->font();
    font.setPixelSize(size);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    setPalette(palette);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

qreal WrapText::LayOut(QTextLayout &layout, qreal width) const
{
    QString shown = text();
    shown.replace(u'\n', QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int WrapText::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    const qreal height = LayOut(layout, qMax(1, width - margins.left() - margins.right()));
    return int(std::ceil(height)) + margins.top() + margins.bottom();
}

QSize WrapText::sizeHint() const
{
    QTextLayout layout;
    LayOut(layout, 1e6);
    const QMargins margins = contentsMargins();
    const int natural = int(std::ceil(layout.maximumWidth()));
    const int width = qMin(natural, fontMetrics().averageCharWidth() * preferredColumns)
        + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize WrapText::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().averageCharWidth() + margins.left() + margins.right(),
            fontMetrics().height() + margins.top() + margins.bottom()};
}

void WrapText::paintEvent(QPaintEvent *)
{
    const QRect box = contentsRect();
    QTextLayout layout;
    const qreal height = LayOut(layout, box.width());
    qreal top = box.top();
    if (alignment() & Qt::AlignVCenter)
        top += qMax<qreal>(0, (box.height() - height) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += qMax<qreal>(0, box.height() - height);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, QPointF(box.left(), top));
}

} // namespace tuk::ui
