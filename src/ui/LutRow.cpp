// LUT rows and their strength flyouts.
#include "ui/LutRow.h"
#include "ui/PlainToolTip.h"
#include "ui/PopupPlacement.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/SelectionCheckBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace tuk::ui {

LutRow::LutRow(int n, const CustomValueBox::Context &context, QWidget *parent)
    : QWidget(parent)
    , m_n(n)
    , m_context(context)
{
    const QString number = QString::number(n);
    setObjectName(QStringLiteral("lut%1-row").arg(n));
    // Column 2 is 82 pixels wide, matching the strength button's fixed width. The last column
    // takes the rest for the file button.
    QGridLayout *grid = Grid(QStringLiteral("Auto,8,82,8,*"));
    setLayout(grid);

    m_load = new SelectionCheckBox(tr("加载Lut") + number);
    m_load->setObjectName(QStringLiteral("load-lut%1").arg(n));
    grid->addWidget(m_load, 0, 0);

    m_strength = Button(QStringLiteral("100% ▼"));
    m_strength->setObjectName(QStringLiteral("lut%1-strength-button").arg(n));
    AddClass(m_strength, QStringLiteral("lut-strength"));
    m_strength->setFixedWidth(82);
    m_strength->setAccessibleName(tr("设置 LUT") + number + tr(" 强度"));
    m_strength->setToolTip(QStringLiteral("LUT") + number + tr(" 强度，范围0～200%"));
    grid->addWidget(m_strength, 0, 2);

    m_file = Button(tr("选择 LUT 文件"));
    m_file->setObjectName(QStringLiteral("lut%1-file").arg(n));
    AddClass(m_file, QStringLiteral("link lut-file"));
    m_file->SetLeftAligned(true);
    m_file->setMinimumHeight(32);
    m_file->setMinimumWidth(1);
    // The explicit minimum width of 1 overrides GlyphButton's minimum, which equals its preferred
    // size. The row can then narrow the file button, and its paintEvent elides the text.
    m_file->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_file->setAccessibleName(tr("选择 LUT") + number + tr(" 文件"));
    grid->addWidget(m_file, 0, 4);

    // The flyout is not built here; the first click builds it.
    connect(m_strength, &QPushButton::clicked, this, &LutRow::OpenFlyout);
}

void LutRow::BuildFlyout()
{
    // Building happens once. Later calls reuse the same popup and its widgets.
    if (m_flyout)
        return;
    const QString number = QString::number(m_n);
    // Parented to the row, the popup is deleted with it.
    auto *flyout = new QFrame(this, Qt::Popup);
    // A window made under a disabled parent starts enabled, unlike one that was there when the
    // parent was disabled; built late, it takes the state it would have had (and follows the
    // parent from then on, as it does not force it).
    if (!isEnabled())
        flyout->setAttribute(Qt::WA_Disabled);
    flyout->setObjectName(QStringLiteral("lut%1-flyout").arg(m_n));
    AddClass(flyout, QStringLiteral("surface flyout"));
    auto *stack = new QVBoxLayout(flyout);
    stack->setSpacing(12);
    stack->setContentsMargins(16, 12, 16, 12);

    auto *fieldRow = new QWidget;
    QGridLayout *grid = Grid(QStringLiteral("Auto,8,64,4,Auto,*,Auto"));
    fieldRow->setLayout(grid);
    QLabel *label = Text(tr("LUT强度"), 14, colors::AppSecondary);
    label->setWordWrap(false);
    grid->addWidget(label, 0, 0);
    m_input = new CustomValueBox(m_n == 1 ? CustomFieldKind::Lut1Strength
                                          : CustomFieldKind::Lut2Strength,
                                 QString(), m_context);
    m_input->setObjectName(QStringLiteral("lut%1-strength-input").arg(m_n));
    AddClass(m_input, QStringLiteral("lut-strength-input"));
    m_input->setFixedWidth(64);
    m_input->setText(QStringLiteral("100"));
    m_input->setAccessibleName(QStringLiteral("LUT") + number + tr(" 强度百分比"));
    m_input->setToolTip(tr("输入0～200的整数，按Enter或移开焦点应用。"));
    grid->addWidget(m_input, 0, 2);
    grid->addWidget(Text(QStringLiteral("%"), 14, colors::AppText), 0, 4);
    m_reset = Button(tr("重置"));
    m_reset->setObjectName(QStringLiteral("lut%1-reset").arg(m_n));
    m_reset->setAccessibleName(tr("重置"));
    AddClass(m_reset, QStringLiteral("link lut-reset"));
    m_reset->setMinimumHeight(32);
    grid->addWidget(m_reset, 0, 6);
    stack->addWidget(fieldRow);

    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("lut%1-strength").arg(m_n));
    m_slider->setRange(0, 200);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(10);
    // The slider starts at 100, matching the button's initial "100%" and the field's "100".
    // ShowStrength overwrites all three once a view has arrived.
    m_slider->setValue(100);
    m_slider->setFixedWidth(280);
    m_slider->setAccessibleName(QStringLiteral("LUT") + number + tr(" 强度滑块"));
    stack->addWidget(m_slider);

    auto *scale = new QWidget;
    QGridLayout *scaleGrid = Grid(QStringLiteral("*,*"));
    scale->setLayout(scaleGrid);
    scaleGrid->addWidget(Text(QStringLiteral("0%"), 12, colors::AppSecondary), 0, 0);
    QLabel *high = Text(QStringLiteral("200%"), 12, colors::AppSecondary);
    high->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scaleGrid->addWidget(high, 0, 1);
    stack->addWidget(scale);
    // The flyout width is the 280-pixel slider plus the 16-pixel left and right margins of the
    // stack.
    flyout->setFixedWidth(280 + 32);
    m_flyout = flyout;
    // A view shown before the flyout existed only reached the button; it is replayed here so
    // slider and field match it.
    if (m_strengthView)
        ShowStrength(*m_strengthView);
    // The signal is emitted after m_flyout, m_input, m_slider and m_reset are all set, so
    // listeners can connect to them.
    emit FlyoutBuilt();
}

void LutRow::OpenFlyout()
{
    // BuildFlyout must run first: ShowPopup and the focus call rely on m_flyout and m_input.
    BuildFlyout();
    ShowPopup(m_flyout, m_strength, 4);
    m_input->setFocus(Qt::PopupFocusReason);
}

void LutRow::ShowStrength(const LutStrengthView &view)
{
    // The last view is kept so that a flyout built later starts from it.
    m_strengthView = view;
    // setText runs only when the text differs, which skips a needless relayout of the button.
    if (m_strength->text() != view.ButtonText)
        m_strength->setText(view.ButtonText);
    m_strength->setEnabled(view.Enabled);
    // Before the flyout exists only the button reflects the view; BuildFlyout applies the rest.
    if (!m_flyout)
        return;
    if (m_slider->value() != view.Slider)
        m_slider->setValue(view.Slider);
    m_input->ShowView(view.Field);
    m_slider->setEnabled(view.Enabled);
    m_input->setEnabled(view.Enabled);
}

void LutRow::ShowLink(const LutLinkView &view, bool enabled)
{
    // Unchanged text is not reset, so the button's size hint and layout are left alone.
    if (m_file->text() != view.Text)
        m_file->setText(view.Text);
    SetPlainToolTip(m_file, view.ToolTip);
    m_file->setEnabled(enabled);
}

} // namespace tuk::ui
