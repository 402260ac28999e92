// One-line text with an ellipsis.
#include "ui/ElidedText.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QtMath>

namespace tuk::ui {

namespace {

const QChar ellipsis(0x2026);

// The first line, and whether more lines follow it.
std::pair<QString, bool> FirstLine(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029')
            return {text.left(i), true};
    }
    return {text, false};
}

} // namespace

int ElidedText::Advance(const QString &line) const
{
    const QFont shown = font();
    return m_advance.Get(line, shown,
                         [&] { return qCeil(QFontMetricsF(shown).horizontalAdvance(line)); });
}

ElidedText::ElidedText(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{ }

void ElidedText::SetElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    update();
}

QString ElidedText::ShownText(int width) const
{
    const auto [line, more] = FirstLine(text());
    const QFontMetrics metrics = fontMetrics();
    // The size hint rounds the text's width up; a text given that width must show whole.
    if (!more && width >= Advance(line))
        return line;
    if (!more)
        return metrics.elidedText(line, m_mode, width);
    // Lines were left out: the first one always ends in "…", shortened further where needed.
    return metrics.elidedText(line + ellipsis, Qt::ElideRight, width);
}

QString ElidedText::ShownText() const
{
    return ShownText(contentsRect().width());
}

QSize ElidedText::sizeHint() const
{
    // As wide as the first line, as high as one line: a message with line breaks never asks the
    // footer for more height.
    const auto [line, more] = FirstLine(text());
    const QMargins m = contentsMargins();
    const int width = Advance(more ? line + ellipsis : line);
    return {width + m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom()};
}

QSize ElidedText::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(ellipsis) + m.left() + m.right(),
            fontMetrics().height() + m.top() + m.bottom()};
}

void ElidedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area,
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

} // namespace tuk::ui
