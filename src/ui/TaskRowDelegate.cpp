// Row painting: the five columns (ui/TaskColumns) inside a 4-pixel margin and 12-pixel padding.
#include "ui/TaskRowDelegate.h"
#include "ui/PlainToolTip.h"

#include "app/MediaFileIcon.h"
#include "app/TaskRowView.h"
#include "ui/Blocks.h"
#include "ui/Glyphs.h"
#include "ui/MediaFileIcon.h"
#include "ui/TaskColumns.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace tuk::ui {

namespace {

// sizeHint returns this as every row's height; the button and icon rects are centred within it.
constexpr int rowHeight = 40;
constexpr int margin = 4;
constexpr int padding = 12;
constexpr int buttonSize = 28;

// Trims margin plus padding (16 pixels) from each side. A row spanning x 0 to 599 (width 600)
// gives an inner area from 16 to 583, width 568, which is then split into the columns.
QRect Inner(const QRect &rowRect)
{
    return rowRect.adjusted(margin + padding, 0, -(margin + padding), 0);
}

// Left edges and widths of the five columns.
std::array<QRect, 5> Columns(const QRect &rowRect)
{
    const QRect inner = Inner(rowRect);
    const std::array<int, 5> widths = TaskColumns::Widths(inner.width());
    std::array<QRect, 5> columns;
    int x = inner.left();
    // The columns are laid left to right from the inner left edge, each taking the full row height
    // and the width TaskColumns::Widths gives for the inner width.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i] = QRect(x, rowRect.top(), widths[i], rowRect.height());
        x += widths[i];
    }
    return columns;
}

// The 24×24 icon holder at the start of the name column.
QRect IconRect(const QRect &rowRect)
{
    const QRect name = Columns(rowRect)[0];
    // The 24-pixel holder is centred vertically; in a 40-pixel row its top is row top + 8. It sits
    // 2 pixels in from the name column's left edge.
    return {name.left() + 2, rowRect.top() + (rowRect.height() - 24) / 2, 24, 24};
}

QColor Colour(const QString &hex)
{
    return QColor::fromString(hex);
}

void DrawText(QPainter *painter, const QRect &cell, const QString &text, int size,
              const QColor &colour, Qt::Alignment alignment, int rightMargin, bool bold = false)
{
    QFont font = painter->font();
    font.setPixelSize(size);
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    painter->setFont(font);
    painter->setPen(colour);
    // The right margin is cut from the cell before eliding, so a long text ends in an ellipsis
    // ahead of the gap rather than running into the next column.
    const QRect area = cell.adjusted(0, 0, -rightMargin, 0);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, area.width());
    painter->drawText(area, alignment | Qt::AlignVCenter, shown);
}

} // namespace

TaskRowDelegate::TaskRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QRect TaskRowDelegate::ColumnRect(const QRect &rowRect, int column)
{
    return Columns(rowRect).at(std::size_t(column));
}

QRect TaskRowDelegate::ButtonRect(const QRect &rowRect, RowButton button)
{
    const QRect status = Columns(rowRect)[4];
    // The status column is "*,30,30": each button is 28×28, vertically centred, in its 30.
    const int slot = button == RowButton::Play ? status.right() + 1 - 60 : status.right() + 1 - 30;
    return QRect(slot + 1, rowRect.top() + (rowRect.height() - buttonSize) / 2, buttonSize,
                 buttonSize);
}

TaskRowDelegate::RowButton TaskRowDelegate::ButtonAt(const QRect &rowRect, const QPoint &point)
{
    if (ButtonRect(rowRect, RowButton::Play).contains(point))
        return RowButton::Play;
    if (ButtonRect(rowRect, RowButton::Folder).contains(point))
        return RowButton::Folder;
    return RowButton::None;
}

// This only resets the hover state; nothing is repainted here.
void TaskRowDelegate::ClearHover()
{
    m_hoverIndex = QPersistentModelIndex();
    m_hoverButton = RowButton::None;
}

QSize TaskRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // No width of its own: the list stretches every row to its viewport, which narrows when the
    // scroll bar appears. A width taken from the option would be cached (uniform rows) at the
    // width before the bar and draw the rows under it, off the column titles.
    return {0, rowHeight};
}

void TaskRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const auto row = index.data(TaskListModel::RowViewRole).value<TaskRowView>();
    // The whole paint sits between save and restore because fonts, pens and clips are changed for
    // the cells and buttons.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QRectF item = QRectF(option.rect).adjusted(margin, 0, -margin, 0);
    QColor background = Qt::transparent;
    // When a row is both selected and hovered, it uses its own colour instead of stacking the two.
    if (selected)
        background = hovered ? colors::SelectedHover : colors::AppSelected;
    else if (hovered)
        background = colors::ButtonHover;
    if (background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(item, 4, 4);
        painter->fillPath(path, background);
    }
    // The selected row also gets a 3×20 accent bar at its left edge, centred vertically.
    if (selected) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(item.left(), item.center().y() - 10, 3, 20), 2, 2);
        painter->fillPath(bar, colors::AppAccent);
    }
    const bool keyboardFocus = (option.state & QStyle::State_HasFocus)
        && (option.state & QStyle::State_KeyboardFocusChange);
    // The row's focus border shows only for keyboard focus, and only while none of its buttons
    // holds the keyboard. Otherwise the border moves to that button below.
    if (keyboardFocus && m_keyboardButton == RowButton::None) {
        painter->setPen(QPen(colors::AppText, 1));
        painter->drawRoundedRect(item.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

    const std::array<QRect, 5> columns = Columns(option.rect);
    const QRect iconHolder = IconRect(option.rect);
    // On a list narrower than its least width the name column gives way; its icon goes with it
    // instead of covering the next column.
    painter->save();
    painter->setClipRect(columns[0]);
    PaintMediaFileIcon(*painter, QRectF(iconHolder).adjusted(1, 1, -1, -1), row.IconKind);
    painter->restore();
    // The name text starts 28 pixels in, past the icon holder, which spans 2 to 26 pixels into the
    // column.
    DrawText(painter, columns[0].adjusted(28, 0, 0, 0), row.FileName, 14, colors::AppText,
             Qt::AlignLeft, 12);
    DrawText(painter, columns[1], row.InputLabel, 14, colors::AppSecondary, Qt::AlignLeft, 12);
    DrawText(painter, columns[2], row.SizeText, 14, colors::AppText, Qt::AlignRight, 12);
    // The same look as an armed "替换原文件" box: this row's source goes once it is verified.
    DrawText(painter, columns[3], row.OutputLabel, 12,
             row.ReplacementArmed ? colors::Danger : colors::AppSecondary, Qt::AlignLeft, 12,
             row.ReplacementArmed);
    // The status text stops 60 pixels short of the column end, leaving the two 30-pixel button
    // slots free even when the buttons are hidden.
    DrawText(painter, columns[4].adjusted(0, 0, -60, 0), row.StatusText, 12,
             Colour(row.StatusColor), Qt::AlignLeft, 0);

    if (row.ButtonsVisible) {
        // The device pixel ratio is passed so the glyph pixmaps are made at the screen's real
        // resolution.
        const qreal ratio = painter->device()->devicePixelRatioF();
        for (const RowButton button : {RowButton::Play, RowButton::Folder}) {
            const QRect rect = ButtonRect(option.rect, button);
            const bool over
                = row.ButtonsEnabled && m_hoverIndex == index && m_hoverButton == button;
            // The pressed look needs the press and the hover to be on the same row and button.
            // Dragging off a pressed button drops back to no highlight.
            const bool down = over && m_pressIndex == index && m_pressButton == button;
            if (over) {
                QPainterPath path;
                path.addRoundedRect(QRectF(rect), 4, 4);
                painter->fillPath(path, down ? colors::CommandPressed : colors::CommandHover);
            }
            if (keyboardFocus && m_keyboardButton == button && row.ButtonsEnabled) {
                painter->setPen(QPen(colors::AppText, 1));
                painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            }
            const QColor ink = row.ButtonsEnabled ? colors::AppText : colors::DisabledText;
            const QString key
                = button == RowButton::Play ? QStringLiteral("play") : QStringLiteral("folder");
            const QPixmap glyph = GlyphPixmap(key, 13, ink, ratio);
            // Centres the 13-pixel glyph in the 28-pixel button, 7.5 pixels in from each edge.
            painter->drawPixmap(QPointF(rect.left() + (rect.width() - 13) / 2.0,
                                        rect.top() + (rect.height() - 13) / 2.0),
                                glyph);
        }
    }
    painter->restore();
}

bool TaskRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto type = event->type();
    // Events other than mouse move, press, release and double-click go to the base delegate
    // untouched.
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress
        && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto row = index.data(TaskListModel::RowViewRole).value<TaskRowView>();
    // A hidden or disabled button counts as None, so a click on it falls through to the list as an
    // ordinary row click.
    const RowButton button = row.ButtonsVisible && row.ButtonsEnabled
        ? ButtonAt(option.rect, mouse->position().toPoint())
        : RowButton::None;

    if (type == QEvent::MouseMove) {
        // The viewport is repainted only when the hovered row or button changes, and only when the
        // delegate's parent is an item view.
        if (m_hoverIndex != index || m_hoverButton != button) {
            m_hoverIndex = index;
            m_hoverButton = button;
            if (auto *view = qobject_cast<QAbstractItemView *>(parent()))
                view->viewport()->update();
        }
        // Returns false so the list still handles the move for its own hover and drag selection.
        return false;
    }
    // Anything but a left click on a usable button returns false and is left to the list's
    // selection handling.
    if (button == RowButton::None || mouse->button() != Qt::LeftButton)
        return false;
    // A double-click is taken as a press too, so a quick second click on a button is not lost.
    // Returning true keeps the list from selecting or activating the row.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        m_pressIndex = index;
        m_pressButton = button;
        return true;
    }
    // A release counts as a click only on the same row and button that were pressed. The press
    // state is cleared either way.
    const bool clicked = m_pressIndex == index && m_pressButton == button;
    m_pressIndex = QPersistentModelIndex();
    m_pressButton = RowButton::None;
    if (clicked)
        Press(index, button);
    return true;
}

bool TaskRowDelegate::ButtonUsable(const QModelIndex &index, RowButton button)
{
    const auto row = index.data(TaskListModel::RowViewRole).value<TaskRowView>();
    return button != RowButton::None && row.ButtonsVisible && row.ButtonsEnabled;
}

void TaskRowDelegate::Press(const QModelIndex &index, RowButton button)
{
    // The job comes from JobRole. With RowButton::None, neither signal is emitted.
    const JobPtr job = index.data(TaskListModel::JobRole).value<JobPtr>();
    if (button == RowButton::Play)
        emit PlayRequested(job);
    else if (button == RowButton::Folder)
        emit RevealRequested(job);
}

bool TaskRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const auto row = index.data(TaskListModel::RowViewRole).value<TaskRowView>();
    QString tip = row.ToolTip;
    // The row's tool tip is replaced over the icon by the icon kind's label, and over a shown
    // button by that button's text. Buttons take precedence because they are checked last.
    if (IconRect(option.rect).contains(event->pos()))
        tip = MediaFileIcon::Describe(row.IconKind).Label;
    if (row.ButtonsVisible) {
        const RowButton button = ButtonAt(option.rect, event->pos());
        if (button == RowButton::Play)
            tip = tr("播放输出文件");
        else if (button == RowButton::Folder)
            tip = tr("打开输出文件所在目录");
    }
    // Returning true means the base delegate shows no tool tip of its own.
    ShowPlainToolTip(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

} // namespace tuk::ui
