// Collapsible parameter sections.
#include "ui/DisclosureSection.h"

#include "ui/Blocks.h"
#include "ui/Dialog.h"
#include "ui/GlyphButton.h"
#include "ui/GlyphView.h"
#include "ui/SelectionCheckBox.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tuk::ui {

// Nesting: this frame holds the section widget, which stacks the header surface (holding the
// header grid) above the content box; each name carries the title so sections' parts are told
// apart.
DisclosureSection::DisclosureSection(SelectionCheckBox *sectionSwitch, QWidget *content,
                                     const QString &title, const QString &help, bool last,
                                     QWidget *parent)
    : QFrame(parent)
    , m_title(title)
{
    setObjectName(QStringLiteral("section-divider-") + title);
    // Only a section that is not last keeps the divider class and, below, a 1-pixel bottom margin.
    AddClass(this, last ? QStringLiteral("section-last") : QStringLiteral("section-divider"));

    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("section-") + title);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, last ? 0 : 1);
    outer->addWidget(section);
    auto *stack = new QVBoxLayout(section);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *surface = new QFrame;
    surface->setObjectName(QStringLiteral("section-header-surface-") + title);
    // Hover is turned on so the style sheet's hover rules can apply to the header surface.
    surface->setAttribute(Qt::WA_Hover);
    AddClass(surface, QStringLiteral("section-header"));
    auto *surfaceLayout = new QVBoxLayout(surface);
    surfaceLayout->setContentsMargins(0, 0, 0, 0);
    m_header = new QWidget;
    m_header->setObjectName(QStringLiteral("section-header-") + title);
    m_header->setFixedHeight(44);
    m_header->setToolTip(tr("点击标题空白区域可展开或收起") + title + tr("参数"));
    // The switch takes the leftover width, the help button a 28-wide column and the fold a 72-wide
    // one, which is its 68 plus the 4-pixel left margin of its cell.
    QGridLayout *grid = Grid(QStringLiteral("*,28,72"));
    m_header->setLayout(grid);
    sectionSwitch->setObjectName(QStringLiteral("switch-") + title);
    QFont bold = sectionSwitch->font();
    bold.setWeight(QFont::DemiBold);
    sectionSwitch->setFont(bold);
    AddClass(sectionSwitch, QStringLiteral("section-switch"));
    grid->addWidget(sectionSwitch, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(Help(help), 0, 1, Qt::AlignCenter);

    // The fold's checked state is the expanded state; a new section starts expanded.
    m_fold = new QPushButton;
    m_fold->setObjectName(QStringLiteral("fold-") + title);
    m_fold->setCheckable(true);
    m_fold->setChecked(true);
    m_fold->setFixedWidth(68);
    m_fold->setMinimumHeight(32);
    m_fold->setFocusPolicy(Qt::TabFocus);
    AddClass(m_fold, QStringLiteral("disclosure"));
    // The text and the chevron are laid out inside the button between two stretches, so they sit
    // centred in it; both ignore the mouse, so a press on them still reaches the button.
    auto *foldContent = new QHBoxLayout(m_fold);
    foldContent->setContentsMargins(0, 0, 0, 0);
    foldContent->setSpacing(5);
    foldContent->addStretch(1);
    m_foldText = Text(QString(), 12, colors::FoldText);
    m_foldText->setWordWrap(false);
    m_foldText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_foldGlyph = Glyph(QStringLiteral("chevron"), 12);
    m_foldGlyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The chevron draws in the palette's WindowText, set here to the fold text colour.
    QPalette glyphPalette = m_foldGlyph->palette();
    glyphPalette.setColor(QPalette::WindowText, colors::FoldText);
    m_foldGlyph->setPalette(glyphPalette);
    foldContent->addWidget(m_foldText);
    foldContent->addWidget(m_foldGlyph);
    foldContent->addStretch(1);
    auto *foldCell = new QWidget;
    auto *foldBox = new QHBoxLayout(foldCell);
    foldBox->setContentsMargins(4, 0, 0, 0);
    foldBox->addWidget(m_fold);
    grid->addWidget(foldCell, 0, 2, Qt::AlignVCenter);
    surfaceLayout->addWidget(m_header);
    stack->addWidget(surface);

    auto *contentBox = new QWidget;
    auto *contentLayout = new QVBoxLayout(contentBox);
    // 8 pixels above the content and 16 below it.
    contentLayout->setContentsMargins(0, 8, 0, 16);
    contentLayout->addWidget(content);
    m_content = contentBox;
    stack->addWidget(contentBox);

    // Both the header and the surface around it are watched, so a press on either's blank area
    // folds the section.
    m_header->installEventFilter(this);
    surface->installEventFilter(this);
    connect(m_fold, &QPushButton::toggled, this, [this] { ShowFoldState(); });
    // setChecked ran before the connection, so this call shows the initial state.
    ShowFoldState();
}

// No separate flag: the fold button's checked state is the only record.
bool DisclosureSection::Expanded() const
{
    return m_fold->isChecked();
}

void DisclosureSection::SetExpanded(bool expanded)
{
    // A change emits toggled, which runs ShowFoldState; setting the same state does nothing.
    m_fold->setChecked(expanded);
}

void DisclosureSection::ShowFoldState()
{
    const bool expanded = Expanded();
    m_foldText->setText(expanded ? tr("收起") : tr("展开"));
    m_foldGlyph->SetKey(expanded ? QStringLiteral("chevron") : QStringLiteral("chevron-right"));
    // The same name serves as the accessible name and the tooltip, for example "收起" + title + "参数"
    // while expanded.
    const QString name = (expanded ? tr("收起") : tr("展开")) + m_title + tr("参数");
    m_fold->setAccessibleName(name);
    m_fold->setToolTip(name);
    // Hiding the content box leaves only the header, so the section shrinks to 44 pixels plus any
    // margin.
    m_content->setVisible(expanded);
}

bool DisclosureSection::eventFilter(QObject *watched, QEvent *event)
{
    // Presses that reach the header itself landed on none of its buttons or its check box.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        auto *area = static_cast<QWidget *>(watched);
        // childAt takes the press position in the watched widget's coordinates; the walk up stops
        // at that widget.
        QWidget *hit = area->childAt(press->position().toPoint());
        for (QWidget *w = hit; w && w != area; w = w->parentWidget())
            if (qobject_cast<QAbstractButton *>(w))
                return false;
        // Other buttons of the mouse fall through to the base filter and are not consumed.
        if (press->button() == Qt::LeftButton) {
            m_fold->toggle();
            // The press is consumed here, so nothing else handles it as well.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tuk::ui
