// Paints the task rows (icon, five columns, coloured status, the play and folder buttons and
// the selection bar) and turns clicks on the two row buttons into requests.
#pragma once

#include "app/TaskListModel.h"

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace tuk::ui {

class TaskRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class RowButton { None, Play, Folder };

    explicit TaskRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Column `column` (0 to 4) of a row drawn in `rowRect`.
    static QRect ColumnRect(const QRect &rowRect, int column);
    // Where a row's button sits, for a row drawn in `rowRect`.
    static QRect ButtonRect(const QRect &rowRect, RowButton button);
    // The row button under the point, whether or not it is shown.
    static RowButton ButtonAt(const QRect &rowRect, const QPoint &point);
    // Forgets the hovered button when the pointer leaves the list.
    void ClearHover();

    // The current row's button that has the keyboard (drawn with a focus border), if any.
    RowButton KeyboardButton() const { return m_keyboardButton; }
    void SetKeyboardButton(RowButton button) { m_keyboardButton = button; }
    // The row shows the button and it can be pressed (its output exists).
    static bool ButtonUsable(const QModelIndex &index, RowButton button);
    // What a click on the row's button does.
    void Press(const QModelIndex &index, RowButton button);

signals:
    void PlayRequested(const tuk::JobPtr &job);
    void RevealRequested(const tuk::JobPtr &job);

private:
    QPersistentModelIndex m_hoverIndex;
    RowButton m_hoverButton = RowButton::None;
    QPersistentModelIndex m_pressIndex;
    RowButton m_pressButton = RowButton::None;
    RowButton m_keyboardButton = RowButton::None;
};

} // namespace tuk::ui
