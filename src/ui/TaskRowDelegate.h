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

signals:
    void PlayRequested(const tuk::JobPtr &job);
    void RevealRequested(const tuk::JobPtr &job);

private:
    QPersistentModelIndex m_hoverIndex;
    RowButton m_hoverButton = RowButton::None;
    QPersistentModelIndex m_pressIndex;
    RowButton m_pressButton = RowButton::None;
};

} // namespace tuk::ui
