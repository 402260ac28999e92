// The task list's accessible interfaces. A row and its buttons are interfaces without a QObject;
// the bridge to assistive technology names them by their id, so each keeps one id for as long
// as its task is in the list: the ids live in a helper object of the view that forgets a task's
// when its row leaves the model.
#include "ui/TaskListAccessible.h"

#include "app/TaskListModel.h"
#include "app/TaskRowView.h"
#include "ui/TaskListView.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

#include <array>

namespace tuk::ui {

namespace {

using RowButton = TaskRowDelegate::RowButton;

// The children of a row, in order: index 0 is Play and 1 is Folder; indexOfChild and the Buttons
// slots in RowInterfaces keep the same order.
constexpr std::array<RowButton, 2> rowButtons = {RowButton::Play, RowButton::Folder};

TaskRowView RowViewOf(const QModelIndex &index)
{
    return index.data(TaskListModel::RowViewRole).value<TaskRowView>();
}

// The job pointer is the stable key for a task's ids, since a row number shifts as rows above it
// leave; null when the index carries no job.
const MediaJob *JobOf(const QModelIndex &index)
{
    return index.data(TaskListModel::JobRole).value<JobPtr>().get();
}

// The rows' and buttons' interface ids of one view, by task.
class RowInterfaces : public QObject
{
public:
    // Parented to the view, so it goes with the view; the destructor unregisters every interface
    // it still holds.
    explicit RowInterfaces(TaskListView *view);
    ~RowInterfaces() override { ForgetAll(); }

    QAccessibleInterface *Row(const QModelIndex &index);
    QAccessibleInterface *Button(const QModelIndex &index, RowButton button);

private:
    struct Ids
    {
        QAccessible::Id Row = 0;
        std::array<QAccessible::Id, 2> Buttons = {0, 0};
    };

    void Forget(int first, int last);
    void ForgetAll();
    static void Delete(const Ids &ids);

    TaskListView *m_view;
    // Keyed by job, not row, so a task keeps its ids while other rows are added or removed; a zero
    // id means nothing is registered yet.
    QHash<const MediaJob *, Ids> m_ids;
};

// Found by its name: the helper has no meta-object of its own for findChild to tell it by.
const QString rowInterfacesName = QStringLiteral("task-list-accessible-rows");

// One helper per view: the first lookup creates it as a direct child, and later lookups find it by
// object name; the static_cast needs no other direct child to carry that name.
RowInterfaces *RowsOf(TaskListView *view)
{
    QObject *rows = view->findChild<QObject *>(rowInterfacesName, Qt::FindDirectChildrenOnly);
    return rows ? static_cast<RowInterfaces *>(rows) : new RowInterfaces(view);
}

class TaskRowAccessible;

// What a row and each of its buttons share: the place in the list they stand for, the window
// they are in, the action interface, and the focus and on-screen parts of their state.
class RowPlaceAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    RowPlaceAccessible(TaskListView *view, const QModelIndex &index)
        : m_view(view)
        , m_index(index)
    { }

    // A removed row invalidates the persistent index, so a stale interface reports itself invalid
    // instead of reading whichever task now sits at that row.
    bool isValid() const override { return m_view && m_index.isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }

    // Only the action interface is offered; any other interface type answers null.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    // Focusable, focused while the keyboard is on `button` of this row (None: on the row itself),
    // offscreen while the row is scrolled out of view.
    void SetPlaceState(QAccessible::State &state, RowButton button) const
    {
        state.focusable = true;
        // Focus needs all three: the view focused, this row current and the delegate's keyboard
        // button matching, so a row and one of its buttons are never reported focused at once.
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index
            && m_view->Delegate()->KeyboardButton() == button;
        // Both rectangles are in viewport coordinates, so a row that is only partly scrolled in
        // still counts as on screen.
        state.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(m_index));
    }

    QPointer<TaskListView> m_view;
    QPersistentModelIndex m_index;
};

// One of a row's two buttons.
class TaskRowButtonAccessible : public RowPlaceAccessible
{
public:
    TaskRowButtonAccessible(TaskListView *view, const QModelIndex &index, RowButton button)
        : RowPlaceAccessible(view, index)
        , m_button(button)
    { }

    QAccessibleInterface *parent() const override
    {
        // Asks the helper, so the parent is the same registered row object that the list hands
        // out, which lets the row's indexOfChild pointer check succeed.
        return isValid() ? RowsOf(m_view)->Row(m_index) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return {};
        return m_button == RowButton::Play
            ? QCoreApplication::translate("tuk::ui::TaskRowDelegate", "播放输出文件")
            : QCoreApplication::translate("tuk::ui::TaskRowDelegate", "打开输出文件所在目录");
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // ButtonRect places the button inside the row's viewport rectangle; mapping its top left
        // through the viewport gives screen coordinates, as the row's rect does too.
        const QRect button = TaskRowDelegate::ButtonRect(m_view->visualRect(m_index), m_button);
        return {m_view->viewport()->mapToGlobal(button.topLeft()), button.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        SetPlaceState(state, m_button);
        // Disabled follows the delegate's usability test and invisible follows the row's
        // ButtonsVisible flag; the two are set independently.
        state.disabled = !TaskRowDelegate::ButtonUsable(m_index, m_button);
        state.invisible = !RowViewOf(m_index).ButtonsVisible;
        return state;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }

    void doAction(const QString &action) override
    {
        // Neither action reaches an unusable button, so keyboard focus never lands on a button the
        // delegate would not press.
        if (!isValid() || !TaskRowDelegate::ButtonUsable(m_index, m_button))
            return;
        if (action == setFocusAction()) {
            // The view takes focus and makes this row current before the delegate's keyboard
            // button is set; the viewport update repaints the focus marker.
            m_view->setFocus(Qt::OtherFocusReason);
            m_view->setCurrentIndex(m_index);
            m_view->Delegate()->SetKeyboardButton(m_button);
            m_view->viewport()->update();
        } else if (action == pressAction()) {
            m_view->Delegate()->Press(m_index, m_button);
        }
    }

    RowButton Which() const { return m_button; }

private:
    RowButton m_button;
};

// A row: its spoken text, selection and focus, and its buttons while it shows them.
class TaskRowAccessible : public RowPlaceAccessible
{
public:
    TaskRowAccessible(TaskListView *view, const QModelIndex &index)
        : RowPlaceAccessible(view, index)
    { }

    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }

    int childCount() const override
    {
        // No children while the row hides its buttons or is invalid, so assistive technology finds
        // no buttons to walk into.
        return isValid() && RowViewOf(m_index).ButtonsVisible ? int(rowButtons.size()) : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return RowsOf(m_view)->Button(m_index, rowButtons.at(std::size_t(index)));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *button = dynamic_cast<const TaskRowButtonAccessible *>(child);
        // Only a button whose parent is this very row object counts; both come from the helper's
        // registered interfaces, so the pointers match while both are registered.
        if (!button || childCount() == 0 || child->parent() != this)
            return -1;
        return button->Which() == RowButton::Play ? 0 : 1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Button rects are in screen coordinates, like the point given, so no mapping is needed
        // here.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *button = child(i);
            if (button->rect().contains(x, y))
                return button;
        }
        return nullptr;
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_index.data(Qt::AccessibleTextRole).toString();
        if (t == QAccessible::Description)
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect row = m_view->visualRect(m_index);
        return {m_view->viewport()->mapToGlobal(row.topLeft()), row.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        SetPlaceState(state, RowButton::None);
        state.selectable = true;
        state.extSelectable = true;
        state.selected = m_view->selectionModel()->isSelected(m_index);
        return state;
    }

    QStringList actionNames() const override { return {setFocusAction(), toggleAction()}; }

    void doAction(const QString &action) override
    {
        if (!isValid())
            return;
        QItemSelectionModel *selection = m_view->selectionModel();
        if (action == setFocusAction()) {
            m_view->setFocus(Qt::OtherFocusReason);
            // Focusing the row takes the keyboard off its buttons first, then makes the row
            // current and the only selected row.
            m_view->Delegate()->SetKeyboardButton(RowButton::None);
            selection->setCurrentIndex(m_index, QItemSelectionModel::ClearAndSelect);
        } else if (action == toggleAction()) {
            // Toggle flips only this row's selection and makes it current, leaving the other
            // selected rows as they are.
            selection->setCurrentIndex(m_index, QItemSelectionModel::Toggle);
        }
    }

    int Row() const { return m_index.row(); }
};

// The list: its rows are its children, in model order, so a view's own focus and selection
// events (which name the row) reach the right child.
class TaskListAccessible : public QAccessibleWidget
{
public:
    explicit TaskListAccessible(TaskListView *view)
        : QAccessibleWidget(view, QAccessible::List)
    { }

    // Every model row is a child, in model order; without a model the list has no children.
    int childCount() const override { return View()->model() ? View()->model()->rowCount() : 0; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return RowsOf(View())->Row(View()->model()->index(index, 0));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *row = dynamic_cast<const TaskRowAccessible *>(child);
        // Row() reads the persistent index's current row, so the answer follows the row as rows
        // above it are removed.
        return row && row->isValid() && child->parent() == this ? row->Row() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and is mapped into the viewport before asking
        // the view which row is there; a blank area gives null.
        const QModelIndex index = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // Reported only while the view itself has focus: the button when the keyboard is on a
        // usable one, otherwise the current row, so a button that became unusable falls back to
        // its row.
        const QModelIndex current = View()->currentIndex();
        if (!View()->hasFocus() || !current.isValid())
            return nullptr;
        const RowButton button = View()->Delegate()->KeyboardButton();
        if (button != RowButton::None && TaskRowDelegate::ButtonUsable(current, button))
            return RowsOf(View())->Button(current, button);
        return child(current.row());
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Multi and extended selection match the view's ExtendedSelection mode.
        state.multiSelectable = true;
        state.extSelectable = true;
        return state;
    }

private:
    TaskListView *View() const { return static_cast<TaskListView *>(widget()); }
};

RowInterfaces::RowInterfaces(TaskListView *view)
    : QObject(view)
    , m_view(view)
{
    setObjectName(rowInterfacesName);
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    // The about-to-be signals fire while the rows still exist, so Forget can still read their
    // jobs; only the model set at construction is watched.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { Forget(first, last); });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &RowInterfaces::ForgetAll);
}

QAccessibleInterface *RowInterfaces::Row(const QModelIndex &index)
{
    // Registers the interface on first request and stores its id; later requests for the same job
    // return the same object, which Qt's cache owns until deleteAccessibleInterface.
    const MediaJob *job = JobOf(index);
    if (!job)
        return nullptr;
    // operator[] inserts zeroed ids for a job seen for the first time.
    Ids &ids = m_ids[job];
    if (ids.Row == 0)
        ids.Row = QAccessible::registerAccessibleInterface(new TaskRowAccessible(m_view, index));
    return QAccessible::accessibleInterface(ids.Row);
}

QAccessibleInterface *RowInterfaces::Button(const QModelIndex &index, RowButton button)
{
    const MediaJob *job = JobOf(index);
    if (!job || button == RowButton::None)
        return nullptr;
    // Play uses slot 0 and Folder slot 1, the same order as rowButtons.
    QAccessible::Id &id = m_ids[job].Buttons.at(button == RowButton::Play ? 0 : 1);
    if (id == 0) {
        id = QAccessible::registerAccessibleInterface(
            new TaskRowButtonAccessible(m_view, index, button));
    }
    return QAccessible::accessibleInterface(id);
}

void RowInterfaces::Forget(int first, int last)
{
    // first and last are inclusive; rows whose job never got an interface are skipped.
    for (int row = first; row <= last; ++row) {
        const auto found = m_ids.constFind(JobOf(m_view->model()->index(row, 0)));
        if (found == m_ids.cend())
            continue;
        // The ids are copied out before the erase, which invalidates the iterator.
        const Ids ids = *found;
        m_ids.erase(found);
        Delete(ids);
    }
}

void RowInterfaces::ForgetAll()
{
    // Swapping the table out first leaves m_ids empty before any interface is deleted.
    const QHash<const MediaJob *, Ids> all = std::exchange(m_ids, {});
    for (const Ids &ids : all)
        Delete(ids);
}

void RowInterfaces::Delete(const Ids &ids)
{
    // Buttons go before their row; zero slots were never registered and are skipped.
    for (const QAccessible::Id id : ids.Buttons) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
    if (ids.Row != 0)
        QAccessible::deleteAccessibleInterface(ids.Row);
}

QAccessibleInterface *Factory(const QString &className, QObject *object)
{
    // Answers only for the TaskListView class name; other classes get null and fall through to
    // other factories or to Qt's own interfaces.
    if (className != QLatin1String(TaskListView::staticMetaObject.className()))
        return nullptr;
    auto *view = qobject_cast<TaskListView *>(object);
    return view ? new TaskListAccessible(view) : nullptr;
}

} // namespace

void InstallTaskListAccessibility()
{
    // The function-local static runs installFactory once, however many views call this; the
    // language makes its initialization thread-safe.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void NotifyRowFocus(TaskListView *view, const QModelIndex &index, RowButton button)
{
    // Nothing is looked up or registered while no assistive technology is active, or for an
    // invalid index.
    if (!QAccessible::isActive() || !index.isValid())
        return;
    RowInterfaces *rows = RowsOf(view);
    // None addresses the row and any other value that button's interface; a row without a job
    // yields null and sends no event.
    QAccessibleInterface *target
        = button == RowButton::None ? rows->Row(index) : rows->Button(index, button);
    if (!target)
        return;
    QAccessibleEvent event(target, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace tuk::ui
