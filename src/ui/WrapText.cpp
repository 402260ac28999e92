// Text laid out by hand: QLabel only breaks at word boundaries, so a long path would widen the
// whole dialog body instead of wrapping.
#include "ui/WrapText.h"

#include "ui/Blocks.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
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
    // Plain text keeps markup characters in a path from being read as rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(true);
    SetLook(this, size, color);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets layouts ask heightForWidth, so wrapped lines get the height they need
    // at the given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapText::SetSelectable(bool selectable)
{
    m_selectable = selectable;
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    // Without selection the widget has no context menu of its own, so the request goes on to its
    // parent.
    setContextMenuPolicy(selectable ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    // Switching selectability either way clears any selection.
    Select(0, 0);
}

QString WrapText::SelectedText() const
{
    const auto [start, length] = Selection();
    return text().mid(start, length);
}

std::pair<int, int> WrapText::Selection() const
{
    // Line breaks are laid out as line separators one for one, so positions index the text; a
    // text set after selecting may be shorter.
    const int size = int(text().size());
    // Clamping handles a text replaced by a shorter one after a selection: an anchor of 10 in a
    // 4-character text becomes 4.
    const int anchor = qBound(0, m_anchor, size);
    const int position = qBound(0, m_position, size);
    // Start and length do not depend on drag direction: anchor 8 and position 3 give start 3 and
    // length 5.
    return {qMin(anchor, position), qAbs(position - anchor)};
}

qreal WrapText::LinePitch() const
{
    // The program's line heights: 16 for 12-pixel text, 20 for 13 and 14; larger text keeps the
    // font's own, which is taller.
    const int size = QFontInfo(font()).pixelSize();
    if (size <= 12)
        return 16;
    if (size <= 14)
        return 20;
    // 0 tells callers to use each line's own height.
    return 0;
}

qreal WrapText::LayOut(QTextLayout &layout, qreal width) const
{
    QString shown = text();
    // Each newline becomes one line separator, which QTextLayout breaks at, and the character
    // count stays the same.
    shown.replace(u'\n', QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    // Breaks inside a word only when a single word is wider than the line.
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                  : QTextOption::NoWrap);
    layout.setTextOption(option);
    const qreal pitch = LinePitch();
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const qreal step = pitch > 0 ? pitch : line.height();
        // The glyphs sit in the middle of their line's height.
        line.setPosition(QPointF(0, y + (step - line.height()) / 2));
        y += step;
    }
    layout.endLayout();
    // The height is the sum of the steps, so with a fixed pitch it counts full slots, not the last
    // glyph's bottom.
    return y;
}

QPointF WrapText::Origin(qreal textHeight) const
{
    const QRect box = contentsRect();
    qreal top = box.top();
    // Only the vertical alignment moves the origin; a text taller than the box starts at the top.
    if (alignment() & Qt::AlignVCenter)
        top += qMax<qreal>(0, (box.height() - textHeight) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += qMax<qreal>(0, box.height() - textHeight);
    return {qreal(box.left()), top};
}

int WrapText::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    // qMax keeps the line width at least 1 when the margins use up the whole width.
    const qreal height = LayOut(layout, qMax(1, width - margins.left() - margins.right()));
    return int(std::ceil(height)) + margins.top() + margins.bottom();
}

QSize WrapText::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int natural = NaturalWidth();
    const int width
        = (wordWrap() ? qMin(natural, fontMetrics().averageCharWidth() * preferredColumns)
                      : natural)
        + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize WrapText::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // A text that does not wrap needs its whole width; one that wraps, a character.
    const int width = wordWrap() ? fontMetrics().averageCharWidth() : NaturalWidth();
    const qreal pitch = LinePitch();
    // The minimum height is one line at the program's pitch or, for larger text, the font's
    // height.
    const int line = pitch > 0 ? int(pitch) : fontMetrics().height();
    return {width + margins.left() + margins.right(), line + margins.top() + margins.bottom()};
}

int WrapText::NaturalWidth() const
{
    // Text, font and the measuring function go to m_naturalWidth, which decides when
    // MeasureNaturalWidth runs.
    return m_naturalWidth.Get(text(), font(), [this] { return MeasureNaturalWidth(); });
}

int WrapText::MeasureNaturalWidth() const
{
    QTextLayout layout;
    QString shown = text();
    shown.replace(u'\n', QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of 1e6 lets lines break only at line separators.
        line.setLineWidth(1e6);
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return int(std::ceil(widest));
}

void WrapText::paintEvent(QPaintEvent *)
{
    QTextLayout layout;
    // Painting and PositionAt use the same LayOut at the contents width, so a click maps to the
    // glyphs that were drawn.
    const qreal height = LayOut(layout, contentsRect().width());
    QList<QTextLayout::FormatRange> selections;
    if (const auto [start, length] = Selection(); length > 0) {
        QTextLayout::FormatRange selection;
        selection.start = start;
        selection.length = length;
        selection.format.setBackground(palette().color(QPalette::Highlight));
        selection.format.setForeground(palette().color(QPalette::HighlightedText));
        selections.append(selection);
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // The selection is drawn as one format range in the palette's highlight colours.
    layout.draw(&painter, Origin(height), selections);
}

int WrapText::PositionAt(QPointF point) const
{
    QTextLayout layout;
    const qreal height = LayOut(layout, contentsRect().width());
    const QPointF local = point - Origin(height);
    // A point above the text, or a text with no lines, maps to the start.
    if (layout.lineCount() == 0 || local.y() < 0)
        return 0;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        // Lines are tested top to bottom against their bottom edge, so the centring gap above a
        // line's glyphs belongs to that line.
        if (local.y() < line.y() + line.height())
            return line.xToCursor(local.x());
    }
    // A point below every line maps to the end of the text.
    return int(text().size());
}

void WrapText::Select(int anchor, int position)
{
    m_anchor = anchor;
    m_position = position;
    // Repaints so the new selection shows.
    update();
}

void WrapText::Copy() const
{
    // An empty selection leaves the clipboard unchanged.
    if (const QString selected = SelectedText(); !selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected);
}

void WrapText::mousePressEvent(QMouseEvent *event)
{
    if (!m_selectable || event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    // A press puts both ends at the point, clearing the selection and setting the anchor that a
    // drag extends from.
    const int position = PositionAt(event->position());
    Select(position, position);
}

void WrapText::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selectable || !(event->buttons() & Qt::LeftButton))
        return QLabel::mouseMoveEvent(event);
    // Dragging keeps the anchor from the press and moves only the other end.
    Select(m_anchor, PositionAt(event->position()));
}

void WrapText::mouseReleaseEvent(QMouseEvent *event)
{
    // When selectable the release is taken here and not passed to QLabel.
    if (!m_selectable)
        QLabel::mouseReleaseEvent(event);
}

void WrapText::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_selectable)
        return QLabel::mouseDoubleClickEvent(event);
    // A double-click selects the whole text, not a word.
    Select(0, int(text().size()));
}

void WrapText::keyPressEvent(QKeyEvent *event)
{
    // Copy and select-all are taken only when selectable; other keys go to QLabel.
    if (m_selectable && event->matches(QKeySequence::Copy))
        return Copy();
    if (m_selectable && event->matches(QKeySequence::SelectAll))
        return Select(0, int(text().size()));
    QLabel::keyPressEvent(event);
}

void WrapText::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_selectable)
        return QLabel::contextMenuEvent(event);
    QMenu menu(this);
    QAction *copy = menu.addAction(tr("复制"), this, &WrapText::Copy);
    // Copy is disabled while nothing is selected; select-all always works.
    copy->setEnabled(Selection().second > 0);
    menu.addAction(tr("全选"), this, [this] { Select(0, int(text().size())); });
    // exec blocks until the menu closes, so a menu on the stack is enough.
    menu.exec(event->globalPos());
}

} // namespace tuk::ui
