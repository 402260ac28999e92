// Task list card layout.
#include "ui/TaskQueueCard.h"

#include "ui/Blocks.h"
#include "ui/Dialog.h"
#include "ui/GlyphButton.h"
#include "ui/GlyphView.h"
#include "ui/InfoPanes.h"
#include "ui/TaskColumns.h"
#include "ui/TaskListView.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// The hint passes right-clicks to the card as blank-area menu requests.
class EmptyHint : public QWidget
{
public:
    // BuildEmptyHint sets this to emit the card's BlankMenuRequested. When it is unset, a
    // right-click is still accepted and simply does nothing.
    std::function<void(const QPoint &)> onMenu;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (onMenu)
            onMenu(event->globalPos());
        // Accepting the context-menu event keeps it from propagating to the hint's parents, so one
        // right-click raises only this one request.
        event->accept();
    }
};

} // namespace

// The column titles over the rows, placed by the rows' own column widths for the list's current
// width, so that they stay over their columns when the columns give way.
class ColumnTitles : public QWidget
{
public:
    // Makes one label per name as a direct child, with no layout. Place sets every label's
    // geometry by hand, so the titles follow the row columns rather than their own text widths.
    explicit ColumnTitles(const QStringList &names)
        : m_names(names)
    {
        for (int column = 0; column < names.size(); ++column) {
            QLabel *title = SingleLineText(names[column], 12, colors::AppSecondary);
            title->setParent(this);
            // With a zero minimum width, Place can squeeze a title narrower than its text when the
            // columns give way.
            title->setMinimumWidth(0);
            // Every title but the last keeps a 12-pixel right gap. This matches the 12-pixel right
            // margin the rows leave in their first four cells.
            if (column < names.size() - 1)
                title->setContentsMargins(0, 0, 12, 0);
            // The third title is right-aligned, like the size cells the rows draw with
            // Qt::AlignRight.
            if (column == 2)
                title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_titles.append(title);
        }
    }

    // The width the rows are drawn in (the list's viewport).
    void SetRowWidth(int width)
    {
        // TaskQueueCard::eventFilter calls this on every resize of the list's viewport, for
        // example when the vertical scroll bar appears and narrows it. The titles are then placed
        // again at once.
        m_rowWidth = width;
        Place();
    }

    // A zero width means the titles never widen the card. The height matches the fixed 32 that
    // BuildColumnHeader sets.
    QSize minimumSizeHint() const override { return {0, 32}; }
    QSize sizeHint() const override { return {0, 32}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        Place();
    }

private:
    void Place()
    {
        // Before the first SetRowWidth, m_rowWidth is 0 and the strip's own width is used. After
        // that the narrower of the two is used: a 600-pixel strip over a 588-pixel viewport lays
        // out for 588.
        const int rowWidth = m_rowWidth > 0 ? qMin(m_rowWidth, width()) : width();
        // This is the same TaskColumns::Widths call the rows make, applied to the width left after
        // the inset on both sides. That keeps each title over its column.
        const std::array<int, 5> widths = TaskColumns::Widths(rowWidth - 2 * TaskColumns::Inset);
        int x = TaskColumns::Inset;
        // Widths has five entries and is indexed by title, so this relies on there being at most
        // five names.
        for (qsizetype column = 0; column < m_titles.size(); ++column) {
            const int w = widths[std::size_t(column)];
            QLabel *title = m_titles[column];
            // Each title fills its column's whole width and the strip's height. The running x
            // places the columns edge to edge from the inset.
            title->setGeometry(x, 0, w, height());
            x += w;
        }
    }

    QStringList m_names;
    QList<QLabel *> m_titles;
    int m_rowWidth = 0;
};

// BuildHeader sets m_count and m_help, and BuildColumnHeader sets m_titles. All of them must exist
// before the members that use them are called.
TaskQueueCard::TaskQueueCard(TaskListModel &model, QWidget *parent)
    : QFrame(parent)
    , m_list(new TaskListView)
    , m_info(new InfoPanes)
{
    setObjectName(QStringLiteral("task-card"));
    AddClass(this, QStringLiteral("surface"));
    m_list->setModel(&model);
    m_list->setAccessibleName(tr("任务列表"));

    auto *layout = new QVBoxLayout(this);
    // The style sheet's border already keeps the children inside it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildHeader());
    layout->addWidget(BuildColumnHeader());

    // The list and the empty hint share grid cell (0, 0). The hint therefore sits centred over the
    // list, and SetEmptyHintVisible only shows or hides it.
    auto *fill = new QWidget;
    auto *stack = new QGridLayout(fill);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_list, 0, 0);
    stack->addWidget(BuildEmptyHint(), 0, 0, Qt::AlignCenter);
    // A stretch of 1 gives the list area all the height the header, titles and information panes
    // leave.
    layout->addWidget(fill, 1);
    layout->addWidget(m_info);
    // This is installed last, after BuildColumnHeader has set m_titles, because eventFilter
    // dereferences m_titles on every viewport resize.
    m_list->viewport()->installEventFilter(this);
    ClipToCard(this);
}

bool TaskQueueCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        m_titles->SetRowWidth(m_list->viewport()->width());
    return QFrame::eventFilter(watched, event);
}

QWidget *TaskQueueCard::BuildHeader()
{
    auto *header = new QWidget;
    header->setFixedHeight(52);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);
    row->addWidget(Heading(tr("任务列表"), true));
    // This is placeholder text until SetCountText replaces it.
    m_count = SingleLineText(tr("0 项"), 12, colors::AppSecondary);
    m_count->setObjectName(QStringLiteral("task-count"));
    m_count->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_count->setContentsMargins(12, 0, 0, 0);
    row->addWidget(m_count);
    row->addStretch(1);
    m_help = Help(tr("Ctrl增减选择，Shift范围选择，Ctrl+A全选，Esc取消选择。"));
    m_help->setObjectName(QStringLiteral("task-list-help"));
    row->addWidget(m_help);
    return header;
}

QWidget *TaskQueueCard::BuildColumnHeader()
{
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("column-header"));
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, colors::StripBackground);
    strip->setPalette(palette);
    strip->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(strip);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto rule = [] {
        auto *line = new QWidget;
        line->setFixedHeight(1);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, colors::HeaderRule);
        line->setPalette(p);
        line->setAutoFillBackground(true);
        return line;
    };
    outer->addWidget(rule());
    auto *titles
        = new ColumnTitles({tr("文件名"), tr("输入轨道"), tr("大小"), tr("输出"), tr("状态")});
    titles->setFixedHeight(32);
    m_titles = titles;
    outer->addWidget(titles);
    outer->addWidget(rule());
    return strip;
}

QWidget *TaskQueueCard::BuildEmptyHint()
{
    auto *hint = new EmptyHint;
    // The hint's right-click position is relayed unchanged as the card's blank-area menu request.
    hint->onMenu = [this](const QPoint &pos) {
        emit BlankMenuRequested(pos);
    };
    hint->setObjectName(QStringLiteral("empty-hint"));
    auto *layout = new QVBoxLayout(hint);
    layout->setSpacing(12);
    GlyphView *glyph = Glyph(QStringLiteral("video"), 32);
    layout->addWidget(glyph, 0, Qt::AlignHCenter);
    GlyphButton *add = Button(tr("添加视频或音频"));
    AddClass(add, QStringLiteral("link"));
    add->setObjectName(QStringLiteral("empty-add"));
    add->setAccessibleName(tr("添加视频或音频"));
    QFont font = add->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    add->setFont(font);
    add->SetTextPixelSize(18);
    // This is a signal-to-signal connection: clicking the link button emits AddFilesRequested
    // directly.
    connect(add, &QPushButton::clicked, this, &TaskQueueCard::AddFilesRequested);
    layout->addWidget(add, 0, Qt::AlignHCenter);
    m_hint = hint;
    return hint;
}

void TaskQueueCard::SetCountText(const QString &text)
{
    m_count->setText(text);
}

void TaskQueueCard::SetEmptyHintVisible(bool visible)
{
    m_hint->setVisible(visible);
}

// isHidden reports what SetEmptyHintVisible last set, even while the card itself is not shown;
// isVisible would not.
bool TaskQueueCard::EmptyHintVisible() const
{
    return !m_hint->isHidden();
}

} // namespace tuk::ui
