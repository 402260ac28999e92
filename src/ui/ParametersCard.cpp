// Parameters card frame.
#include "ui/ParametersCard.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

constexpr int normalWidth = 456;
// Room for the header's title and the save-preset button.
constexpr int leastWidth = 240;

} // namespace

ParametersCard::ParametersCard(QWidget *parent)
    : QFrame(parent)
    , m_multi(SingleLineText(tr("（多个文件）"), 14, colors::AppAccent))
    , m_save(Button(QString()))
    , m_stackWidget(new QWidget)
    , m_stack(new QVBoxLayout(m_stackWidget))
{
    setObjectName(QStringLiteral("parameters-card"));
    AddClass(this, QStringLiteral("surface"));
    // 456 wide whenever the window has the room; on smaller and scaled screens it narrows (the
    // body layout decides how far) and scrolls the parameters it cannot show.
    setMinimumWidth(leastWidth);
    setMaximumWidth(normalWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto *layout = new QVBoxLayout(this);
    // The style sheet's border already keeps the children inside it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget;
    header->setFixedHeight(52);
    header->setToolTip(tr("多选时高亮各任务参数的并集；点击某项只统一该参数。"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(4);
    row->addWidget(Heading(tr("导出参数"), true));
    m_multi->setObjectName(QStringLiteral("multi-file"));
    m_multi->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_multi->setVisible(false);
    row->addWidget(m_multi);
    row->addStretch(1);
    AddClass(m_save, QStringLiteral("command"));
    m_save->setObjectName(QStringLiteral("save-preset"));
    m_save->SetGlyph(QStringLiteral("save-preset"), 16);
    m_save->setFixedSize(32, 32);
    m_save->setAccessibleName(tr("保存预设"));
    m_save->setToolTip(tr("将当前参数保存为用户预设"));
    row->addWidget(m_save);
    layout->addWidget(header);

    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("parameters-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFrameShape(QFrame::NoFrame);
    m_stackWidget->setObjectName(QStringLiteral("parameter-stack"));
    m_stack->setSpacing(16);
    m_stack->setContentsMargins(16, 0, 16, 16);
    m_stack->addStretch(1);
    scroll->setWidget(m_stackWidget);
    layout->addWidget(scroll, 1);
    ClipToCard(this);
}

int ParametersCard::ControlsWidth() const
{
    // The stack, the vertical scroll bar beside it and the card's frame.
    const QMargins inside = contentsMargins() + layout()->contentsMargins();
    return m_stackWidget->minimumSizeHint().width()
        + m_scroll->verticalScrollBar()->sizeHint().width() + 2 * m_scroll->frameWidth()
        + 2 * frameWidth() + inside.left() + inside.right();
}

QSize ParametersCard::sizeHint() const
{
    return {normalWidth, QFrame::sizeHint().height()};
}

} // namespace tuk::ui
