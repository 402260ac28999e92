// Information area: a strip #FAFAFA with a scrolling grid "*,25,*" of two panes.
#include "ui/InfoPanes.h"
#include "ui/PlainToolTip.h"

#include "ui/Blocks.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// The trailing stretch keeps title and body at the top when the pane is taller than its content.
QWidget *Pane(QLabel *title, QLabel *text)
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch(1);
    return pane;
}

QLabel *Title(const QString &text, const QString &name)
{
    QLabel *label = SingleLineText(text, 14, colors::AppText);
    SetWeight(label, 600);
    label->setObjectName(name);
    return label;
}

QLabel *Body(const QString &text, const QString &name)
{
    QLabel *label = Text(text, 12, colors::AppSecondary);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setObjectName(name);
    return label;
}

} // namespace

InfoPanes::InfoPanes(QWidget *parent)
    : QWidget(parent)
    , m_sourceTitle(Title(tr("源文件信息"), QStringLiteral("source-title")))
    , m_sourceText(Body(tr("未选择文件"), QStringLiteral("source-text")))
    , m_outputTitle(Title(tr("输出信息"), QStringLiteral("output-title")))
    , m_outputText(Body(tr("未选择文件"), QStringLiteral("output-text")))
{
    setObjectName(QStringLiteral("info-area"));
    // 112 pixels is the least height the strip keeps, however little the panes hold.
    setMinimumHeight(112);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, colors::StripBackground);
    setPalette(strip);
    // Without autofill the palette's strip colour would not be painted behind the children.
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // A 1-pixel filled widget draws the top rule across the full width, outside the padded area.
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    QPalette ruleColour = rule->palette();
    ruleColour.setColor(QPalette::Window, colors::InfoRule);
    rule->setPalette(ruleColour);
    rule->setAutoFillBackground(true);
    outer->addWidget(rule);

    auto *content = new QWidget;
    QGridLayout *grid = Grid(QStringLiteral("*,25,*"));
    content->setLayout(grid);
    grid->addWidget(Pane(m_sourceTitle, m_sourceText), 0, 0);
    auto *divider = new QWidget;
    divider->setFixedWidth(1);
    QPalette dividerColour = divider->palette();
    dividerColour.setColor(QPalette::Window, colors::DisabledBorder);
    divider->setPalette(dividerColour);
    divider->setAutoFillBackground(true);
    // The 1-pixel divider is centred in the middle column of the "*,25,*" grid, between the two
    // panes.
    grid->addWidget(divider, 0, 1, Qt::AlignHCenter);
    grid->addWidget(Pane(m_outputTitle, m_outputText), 0, 2);

    auto *scroll = new QScrollArea;
    // With widgetResizable the content takes the viewport's width. Combined with no horizontal
    // scroll bar, long text has to fit that width, and only vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // Up to 160 pixels of panes show before the area scrolls.
    scroll->setMaximumHeight(160);
    scroll->setWidget(content);
    scroll->setContentsMargins(0, 0, 0, 0);
    auto *padded = new QVBoxLayout;
    // The 16/12 padding surrounds the scroll area but not the rule above it.
    padded->setContentsMargins(16, 12, 16, 12);
    padded->addWidget(scroll);
    outer->addLayout(padded);
}

void InfoPanes::SetSource(const QString &title, const QString &text, const QString &titleTip,
                          const QString &textTip)
{
    // Title and body are replaced together with their tool tips, so a tool tip left over from a
    // previous source never stays behind.
    m_sourceTitle->setText(title);
    SetPlainToolTip(m_sourceTitle, titleTip);
    m_sourceText->setText(text);
    SetPlainToolTip(m_sourceText, textTip);
}

void InfoPanes::SetOutput(const QString &title, const QString &text, const QString &titleTip,
                          const QString &textTip)
{
    m_outputTitle->setText(title);
    SetPlainToolTip(m_outputTitle, titleTip);
    m_outputText->setText(text);
    SetPlainToolTip(m_outputText, textTip);
}

} // namespace tuk::ui
