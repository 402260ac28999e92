// The parameters panel: building its controls, pushing a selection's view into them, and
// turning their events into edits.
#include "ui/ParametersPanel.h"

#include "app/AppSession.h"
#include "app/UserPresetApply.h"
#include "core/Enums.h"
#include "ui/Blocks.h"
#include "ui/DisclosureSection.h"
#include "ui/FilePicker.h"
#include "ui/GlyphButton.h"
#include "ui/LutRow.h"
#include "ui/SelectionCheckBox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace tuk::ui {

namespace {

// Builds a parentless widget with a zero-margin vertical layout and the given children in list
// order. The widget gets its parent only when the caller adds it to another layout.
QWidget *VerticalBox(int spacing, const QList<QWidget *> &children)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *child : children)
        layout->addWidget(child);
    return box;
}

// A row whose layout starts 8 pixels lower.
QWidget *Lowered(QWidget *row, int top = 8)
{
    // Only the top margin changes; the left, right and bottom margins stay as they were. The row
    // must already have a layout.
    QMargins margins = row->layout()->contentsMargins();
    margins.setTop(top);
    row->layout()->setContentsMargins(margins);
    return row;
}

// Every combo box in the panel is built here: 32 pixels high at least, a fixed height, and as wide
// as its cell lets it grow. StrongFocus lets Tab and a click give it focus, but the mouse wheel
// does not.
QComboBox *ComboBox(const QString &name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    combo->setMinimumHeight(32);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->setFocusPolicy(Qt::StrongFocus);
    return combo;
}

// A widget counts whatever its visibility or enabled state, so hidden rows still take part in the
// order set by FollowInTabOrder.
bool TabStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

// The Tab stops of `part` and its children, in their focus chain's order.
QList<QWidget *> TabStops(QWidget *part)
{
    // Walks the focus chain from `part` all the way round back to `part`, keeping only `part` and
    // its descendants. Their order within the part is therefore kept as it was.
    QList<QWidget *> stops;
    QWidget *widget = part;
    do {
        if ((widget == part || part->isAncestorOf(widget)) && TabStop(widget))
            stops.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget != part);
    return stops;
}

// The last Tab stop inside `container` in its window's focus chain; none when it has none.
QWidget *LastTabStop(QWidget *container)
{
    // Starts at the window and goes round its whole chain. Each match overwrites `last`, so the
    // result is the match nearest the chain's end.
    QWidget *last = nullptr;
    QWidget *start = container->window();
    QWidget *widget = start;
    do {
        if (container->isAncestorOf(widget) && TabStop(widget))
            last = widget;
        widget = widget->nextInFocusChain();
    } while (widget != start);
    return last;
}

// A part built after the window joins the end of the focus chain; Tab reaches it where it
// would have been, had it been built with the window: right after `after`.
void FollowInTabOrder(QWidget *after, QWidget *part)
{
    // With no anchor, the part stays at the end of the chain, where it joined.
    if (!after)
        return;
    // Chains each stop after the one before it. The part's first stop follows `after`, and the
    // rest keep their own relative order.
    for (QWidget *stop : TabStops(part)) {
        QWidget::setTabOrder(after, stop);
        after = stop;
    }
}

// Each custom value's field, in the order of ParametersPanel::CustomSlot.
struct CustomFieldSpec
{
    // Goes to CustomValueBox, which derives the field's parsing and tooltip from it.
    CustomFieldKind Kind;
    // The box's object name, and the stem of its toggle's name: for example "custom-crf" gives
    // "custom-crf-toggle".
    const char *Name;
    const char *Placeholder;
    const char *Unit;
    // Marked with QT_TRANSLATE_NOOP in the panel's context, so that tr(field.Label) in
    // EnsureCustomRow finds the translation.
    const char *Label;
    // What a refresh shows in it.
    CustomView SelectionView::*View;
};

// Indexed by int(CustomSlot), so the entries must stay in that enum's order: Bitrate, Crf, Target,
// FrameRate. For example, CustomSlot::Target (2) gets "custom-target-ssim" and
// &SelectionView::Target.
constexpr CustomFieldSpec customFields[] = {
    {CustomFieldKind::Bitrate, "custom-bitrate", "Mbps", "Mbps",
     QT_TRANSLATE_NOOP("tuk::ui::ParametersPanel", "目标码率"), &SelectionView::Bitrate},
    {CustomFieldKind::Crf, "custom-crf", "0–51", "CRF",
     QT_TRANSLATE_NOOP("tuk::ui::ParametersPanel", "CRF 值"), &SelectionView::Crf},
    {CustomFieldKind::TargetSsim, "custom-target-ssim", "0.900–0.999", "SSIM",
     QT_TRANSLATE_NOOP("tuk::ui::ParametersPanel", "目标 SSIM"), &SelectionView::Target},
    {CustomFieldKind::FrameRate, "custom-framerate", "fps", "fps",
     QT_TRANSLATE_NOOP("tuk::ui::ParametersPanel", "自定帧率"), &SelectionView::FrameRate},
};

} // namespace

// The actions save settings through a lambda that holds `session` by reference. The session must
// therefore outlive the panel, which owns the actions.
ParametersPanel::ParametersPanel(AppSession &session, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_hooks(std::move(hooks))
    , m_actions(std::make_unique<PanelActions>(
          session.Workspace(), session.Editor(),
          [&session](const AppSettings &settings) { session.SaveSettings(settings); }))
{
    // The sections stack top to bottom in the order they are added: chooser, video, audio, other.
    setObjectName(QStringLiteral("parameters-panel"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(BuildChooser());
    stack->addWidget(BuildVideo());
    stack->addWidget(BuildAudio());
    stack->addWidget(BuildOther());
    // Height the card gives beyond what the sections need (a row just closed, a card taller
    // than the panel) stays below them instead of spreading between them.
    stack->addStretch(1);
    // Any change to the user presets refills the chooser. The direct call below fills it for the
    // first time, using the index of the default-constructed view.
    connect(&session, &AppSession::UserPresetsChanged, this, &ParametersPanel::ReloadChooser);
    ReloadChooser();
}

ParametersPanel::~ParametersPanel() = default;

CustomValueBox::Context ParametersPanel::CustomContext()
{
    // Both callbacks read the panel's state at call time rather than when the context is made. A
    // box built later therefore still sees the current selection and whether a refresh is running.
    return {[this] { return m_hooks.CurrentSelection().Tasks; },
            [this] {
                return m_refreshing;
            }};
}

QWidget *ParametersPanel::BuildChooser()
{
    m_preset = ComboBox(QStringLiteral("preset"));
    m_preset->setAccessibleName(tr("压缩预设"));
    m_preset->setPlaceholderText(tr("请选择任务"));
    // `activated` fires only on a user's choice, not on setCurrentIndex. ShowView can therefore
    // move the index without starting a preset change.
    connect(m_preset, &QComboBox::activated, this, &ParametersPanel::OnPreset);
    return Row(tr("压缩预设"), m_preset);
}

void ParametersPanel::ReloadChooser()
{
    // Clearing and refilling moves the current index; the guard keeps those moves from counting as
    // edits.
    const QScopedValueRollback quiet(m_refreshing, true);
    m_preset->clear();
    // Item order: the built-in presets, then the custom entry, then the user presets. The index
    // that OnPreset receives and the view's PresetChooser.Index follow this order. For example,
    // with three built-in presets the custom entry is index 3.
    for (const Preset preset : AllPresets)
        m_preset->addItem(PresetDisplayName(preset));
    m_preset->addItem(tr("（自定义）"));
    for (const LoadedUserPreset &preset : m_session.UserPresets())
        m_preset->addItem(preset.Value.Name);
    // Restores the selection's preset from the last view, so a reload does not leave the chooser
    // blank.
    m_preset->setCurrentIndex(m_view.PresetChooser.Index);
}

SelectionCheckBox *ParametersPanel::Switch(const QString &text, PanelCheck check)
{
    auto *box = new SelectionCheckBox(text);
    // `clicked` comes only from the user, not from programmatic state changes. The box's own
    // State() is what goes to the actions.
    connect(box, &QCheckBox::clicked, this, [this, box, check] { OnCheck(box, check); });
    return box;
}

QWidget *ParametersPanel::BuildVideo()
{
    QWidget *codecs = ChoiceRow(choices::Codecs(), m_codecs);
    codecs->setObjectName(QStringLiteral("codec"));
    codecs->setToolTip(tr("h265/h264优先GPU，不支持时自动使用CPU；x264使用CPU。"
                          "高档留档保持10bit422，自动使用CPU。"));

    QWidget *quality = BuildQuality();
    quality->setToolTip(tr("CPU使用CRF，GPU使用对应硬件质量控制，数值不等价。目标码率单位Mbps。"));

    // One row per entry of the size table, 4 pixels apart.
    QWidget *sizes = VerticalBox(4, ChoiceRows(choices::Sizes(), m_sizes));
    sizes->setObjectName(QStringLiteral("size"));

    // The rows below the codec row each start 8 pixels lower.
    QWidget *content = VerticalBox(
        8,
        {Row(tr("编码"), codecs), Lowered(MultiRow(tr("质量 / 码率"), quality)),
         Lowered(Row(tr("比例 / 高度"), sizes)), Lowered(Row(tr("帧率"), BuildFrameRate()))});
    m_video = Switch(tr("导出视频"), PanelCheck::Video);
    return new DisclosureSection(m_video, content, tr("视频"),
                                 tr("编码：x265适合原片留档，h264最通用，x264文件最小\n"
                                    "质量：码率越大，质量越高文件大；CRF越大，文件越小质量差\n"
                                    "比例：保持比例不变的情况下，设置输出的视频高度\n"
                                    "帧率：保持原帧率，或转换为指定的恒定帧率。"),
                                 false);
}

QWidget *ParametersPanel::BuildQuality()
{
    auto *tabs = new QFrame;
    tabs->setObjectName(QStringLiteral("rate-tabs"));
    // Both the object name and the style class are set, so a stylesheet can match either.
    AddClass(tabs, QStringLiteral("rate-tabs"));
    auto *tabsLayout = new QVBoxLayout(tabs);
    // The tabs fill the frame: 32 high inside its 1-pixel border.
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->addWidget(ChoiceRow(choices::RateModes(), m_rateTabs));
    // Only the CRF and target keys get their own names; any other key is named "rate-bitrate".
    for (const auto &[toggle, key] : m_rateTabs.Items()) {
        AddClass(toggle, QStringLiteral("rate-tab"));
        toggle->setObjectName(key == choices::CrfTab          ? QStringLiteral("rate-crf")
                                  : key == choices::TargetTab ? QStringLiteral("rate-target")
                                                              : QStringLiteral("rate-bitrate"));
        // Clears the margins of each toggle's surrounding cell so the tabs fill the frame edge to
        // edge.
        toggle->parentWidget()->layout()->setContentsMargins(0, 0, 0, 0);
    }
    // The blocks under the tabs join when first shown.
    QWidget *quality = VerticalBox(8, {tabs});
    quality->setObjectName(QStringLiteral("quality"));
    // VerticalBox always installs a QVBoxLayout, which this cast relies on. Index 0 of this layout
    // holds the tabs, and EnsureQualityBlock inserts after it.
    m_qualityLayout = static_cast<QVBoxLayout *>(quality->layout());
    return quality;
}

void ParametersPanel::EnsureQualityBlock(QualityBlock which)
{
    // Picks the member that records this block, so that building it also fills that member.
    QWidget **slot = which == QualityBlock::Bitrate ? &m_bitrateBlock
        : which == QualityBlock::Crf                ? &m_crfBlock
                                                    : &m_targetBlock;
    // Each block is built at most once; later calls return at once.
    if (*slot)
        return;
    *slot = which == QualityBlock::Target ? BuildTargetBlock()
                                          : BuildQualityBlock(which == QualityBlock::Crf);
    // Below the tabs in the order bitrate, CRF, target, whichever were built before it.
    int index = 1;
    // Counts the already-built blocks that come before this one. Example: if only CRF exists and
    // Target is built, the index becomes 2 and `previous` the CRF block; if Bitrate is built after
    // CRF, the loop stops at once, so the index is 1 and `previous` the tabs.
    QWidget *previous = m_qualityLayout->itemAt(0)->widget();
    for (QWidget *before : {m_bitrateBlock, m_crfBlock, m_targetBlock}) {
        if (before == *slot)
            break;
        if (before) {
            ++index;
            previous = before;
        }
    }
    // Taken before insertion, while the new block is not yet in the window's focus chain.
    QWidget *after = LastTabStop(previous);
    (*slot)->setVisible(false);
    m_qualityLayout->insertWidget(index, *slot);
    FollowInTabOrder(after, *slot);
}

CustomValueBox *ParametersPanel::CustomBox(CustomFieldKind kind, const QString &name,
                                           const QString &placeholder, const QString &unit)
{
    // Its context reads the panel's state live. The tooltip is read back from the box's field
    // after construction.
    auto *box = new CustomValueBox(kind, unit, CustomContext());
    box->setObjectName(name);
    box->setPlaceholderText(placeholder);
    box->setToolTip(box->Field().ToolTip());
    // Every commit, whatever its outcome, goes to OnCommitted together with the box it came from.
    connect(box, &CustomValueBox::Committed, this,
            [this, box](const CustomCommit &commit) { OnCommitted(box, commit); });
    return box;
}

QWidget *ParametersPanel::CustomRow(const QString &label, CustomValueBox *box)
{
    auto *row = new QWidget;
    QGridLayout *grid = Grid(QStringLiteral("76,*"));
    row->setLayout(grid);
    QLabel *caption = Text(label, 12, colors::AppSecondary);
    caption->setWordWrap(false);
    // Read out by the caption beside it, as a screen reader finds a labelled field.
    caption->setBuddy(box);
    // Screen readers get the same label as the caption.
    box->setAccessibleName(label);
    grid->addWidget(caption, 0, 0);
    grid->addWidget(box, 0, 1);
    return row;
}

// CustomToggle must have run for `slot` before this, since the toggle is placed here. The block's
// layout is stored so that EnsureCustomRow later appends the row under the values.
QWidget *ParametersPanel::CustomBlock(QWidget *values, const QString &columns, CustomSlot slot)
{
    auto *choices = new QWidget;
    QGridLayout *grid = Grid(columns);
    choices->setLayout(grid);
    grid->addWidget(values, 0, 0);
    auto *toggleCell = new QWidget;
    auto *cellLayout = new QVBoxLayout(toggleCell);
    cellLayout->setContentsMargins(4, 0, 0, 0);
    cellLayout->addWidget(Custom(slot).Toggle);
    grid->addWidget(toggleCell, 0, 1);
    QWidget *block = VerticalBox(8, {choices});
    Custom(slot).Block = static_cast<QVBoxLayout *>(block->layout());
    return block;
}

QPushButton *ParametersPanel::CustomToggle(CustomSlot slot)
{
    // For example, for CustomSlot::FrameRate the name becomes "custom-framerate-toggle".
    QPushButton *toggle = ChoiceToggle(tr("自定"));
    // Never narrower than its text: a longer translation takes its room from the values beside.
    toggle->setMinimumWidth(0);
    toggle->setObjectName(QString::fromUtf8(customFields[int(slot)].Name)
                          + QStringLiteral("-toggle"));
    AddClass(toggle, QStringLiteral("custom-toggle"));
    connect(toggle, &QPushButton::clicked, this, [this, slot] { OnCustomToggle(slot); });
    Custom(slot).Toggle = toggle;
    return toggle;
}

// The slot's pointer-to-member picks the field of the last view: for example, FrameRate reads
// m_view.FrameRate.
const CustomView &ParametersPanel::CustomViewOf(CustomSlot slot) const
{
    return m_view.*customFields[int(slot)].View;
}

// The slot's block must already exist, so that Block is set. BuildDeferred therefore builds the
// quality blocks first, and ShowCustom returns when the toggle is missing.
void ParametersPanel::EnsureCustomRow(CustomSlot slot)
{
    CustomPart &part = Custom(slot);
    if (part.Row)
        return;
    const CustomFieldSpec &field = customFields[int(slot)];
    part.Box = CustomBox(field.Kind, QString::fromUtf8(field.Name),
                         QString::fromUtf8(field.Placeholder), QString::fromUtf8(field.Unit));
    part.Row = CustomRow(tr(field.Label), part.Box);
    part.Row->setVisible(false);
    part.Block->addWidget(part.Row);
    // Tab goes from the toggle straight into the row, below the listed values.
    FollowInTabOrder(part.Toggle, part.Row);
    // Before the first ShowView the field stays empty. That first showing fills it.
    if (!m_viewShown)
        return;
    // The field as a refresh would have left it.
    const CustomView &view = CustomViewOf(slot);
    // Filling the box under the guard keeps its own change handlers from committing the shown
    // text.
    const QScopedValueRollback quiet(m_refreshing, true);
    part.Box->setEnabled(view.Enabled);
    part.Box->ShowView(view.Field);
}

QWidget *ParametersPanel::BuildQualityBlock(bool crf)
{
    // The bitrate and CRF blocks share m_qualities, so its highlight covers whichever of the two
    // have been built.
    QWidget *values = ChoiceRow(crf ? choices::Crfs() : choices::Bitrates(), m_qualities);
    const CustomSlot slot = crf ? CustomSlot::Crf : CustomSlot::Bitrate;
    // The toggle is built before CustomBlock, which places it.
    CustomToggle(slot);
    QWidget *block = CustomBlock(values, QStringLiteral("3*,*"), slot);
    block->setObjectName(crf ? QStringLiteral("crf-block") : QStringLiteral("bitrate-block"));
    block->setToolTip(crf ? tr("CRF 25 / 27 / 30，或自定义。") : tr("固定码率单位：Mbps。"));
    return block;
}

QWidget *ParametersPanel::BuildTargetBlock()
{
    QWidget *values = ChoiceRow(choices::Targets(), m_targets);
    CustomToggle(CustomSlot::Target);
    QWidget *choices = CustomBlock(values, QStringLiteral("4*,*"), CustomSlot::Target);

    m_minSaving = Switch(tr("节省不足时跳过"), PanelCheck::MinSaving);
    m_minSaving->setObjectName(QStringLiteral("min-saving"));
    m_minSaving->setToolTip(tr("寻找CRF后预计节省不到此比例的文件不压缩，保持原样。"));
    // The minimum-saving percent is a custom field of its own, with no "自定" toggle; the target
    // view shows and enables it.
    m_minSavingPercent = CustomBox(CustomFieldKind::MinSaving, QStringLiteral("min-saving-percent"),
                                   QStringLiteral("1–99"), QStringLiteral("%"));
    m_minSavingPercent->setAccessibleName(tr("最低节省比例"));
    auto *skipRow = new QWidget;
    // The percent lines up with the custom toggle's column above it.
    QGridLayout *skipGrid = Grid(QStringLiteral("4*,*"));
    skipRow->setLayout(skipGrid);
    skipGrid->addWidget(m_minSaving, 0, 0);
    auto *percentCell = new QWidget;
    auto *percentLayout = new QVBoxLayout(percentCell);
    percentLayout->setContentsMargins(4, 0, 0, 0);
    percentLayout->addWidget(m_minSavingPercent);
    skipGrid->addWidget(percentCell, 0, 1);

    QWidget *block = VerticalBox(8, {choices, skipRow});
    block->setObjectName(QStringLiteral("target-block"));
    block->setToolTip(tr("每个文件先在几段样本上寻找仍达到此 SSIM 的最大 CRF，再压缩全片；"
                         "使用CPU编码。"));
    return block;
}

QWidget *ParametersPanel::BuildFrameRate()
{
    QWidget *values = ChoiceRow(choices::FrameRates(), m_frameRates);
    CustomToggle(CustomSlot::FrameRate);
    QWidget *block = CustomBlock(values, QStringLiteral("4*,*"), CustomSlot::FrameRate);
    block->setObjectName(QStringLiteral("framerate-block"));
    return block;
}

QWidget *ParametersPanel::BuildAudio()
{
    QWidget *content = VerticalBox(8, {MultiRow(tr("音频质量"), BuildAudioQuality())});
    m_audio = Switch(tr("导出音频"), PanelCheck::Audio);
    return new DisclosureSection(m_audio, content, tr("音频"),
                                 tr("直拷：保留原片音轨，不做压缩\n"
                                    "AAC：音质更好，但压缩稍慢\n"
                                    "MP3：音质更差，但压缩极快\n"
                                    "AAC和MP3都是通用音频编码，不影响播放"),
                                 false);
}

QWidget *ParametersPanel::BuildAudioQuality()
{
    // One row per audio mode. The custom codec and bitrate row is appended after them later.
    QList<QWidget *> rows = ChoiceRows(choices::AudioModes(), m_audioModes, tr("音频 "));

    // The custom row joins the end when first shown.
    QWidget *block = VerticalBox(4, rows);
    block->setObjectName(QStringLiteral("audio-block"));
    m_audioBlock = static_cast<QVBoxLayout *>(block->layout());
    return block;
}

void ParametersPanel::EnsureCustomAudioRow()
{
    if (m_customAudioRow)
        return;
    BuildCustomAudioRow();
    // The audio block's last Tab stop, taken before the row is added; Tab then continues into the
    // codec and bitrate.
    QWidget *after = LastTabStop(m_audioBlock->parentWidget());
    m_customAudioRow->setVisible(false);
    m_audioBlock->addWidget(m_customAudioRow);
    FollowInTabOrder(after, m_customAudioRow);
}

void ParametersPanel::BuildCustomAudioRow()
{
    m_audioCodec = ComboBox(QStringLiteral("custom-audio-codec"));
    m_audioCodec->addItems({QStringLiteral("AAC"), QStringLiteral("MP3")});
    m_audioCodec->setPlaceholderText(tr("多个编码"));
    m_audioCodec->setAccessibleName(tr("自定音频编码"));
    m_audioCodec->setToolTip(tr("选择自定音频使用AAC或MP3编码。"));
    // The column's width, not the longest text's.
    m_audioCodec->setFixedWidth(104);
    connect(m_audioCodec, &QComboBox::activated, this, [this](int index) {
        // An index below zero means no item is chosen, which happens when the selection mixes
        // codecs and the placeholder shows.
        if (m_refreshing || index < 0)
            return;
        // The item index is cast straight to AudioCodec, so the items' order (AAC, MP3) must
        // follow that enum's order.
        m_actions->ChooseCustomAudioCodec(m_hooks.CurrentSelection(), AudioCodec(index));
    });
    m_audioBitrate
        = CustomBox(CustomFieldKind::AudioBitrate, QStringLiteral("custom-audio-bitrate"),
                    QStringLiteral("kbps"), QStringLiteral("kbps"));
    m_audioBitrate->setAccessibleName(tr("自定音频码率"));

    m_customAudioRow = new QWidget;
    m_customAudioRow->setObjectName(QStringLiteral("custom-audio-row"));
    // Codec in column 0 and bitrate in column 2; column 1 stays empty between them.
    QGridLayout *grid = Grid(QStringLiteral("104,8,*"));
    grid->setContentsMargins(0, 4, 0, 0);
    m_customAudioRow->setLayout(grid);
    grid->addWidget(m_audioCodec, 0, 0);
    grid->addWidget(m_audioBitrate, 0, 2);
}

QWidget *ParametersPanel::BuildTransforms()
{
    QWidget *block = VerticalBox(4, ChoiceRows(choices::Transforms(), m_transforms));
    block->setObjectName(QStringLiteral("transform"));
    return block;
}

QWidget *ParametersPanel::BuildOther()
{
    // Each LUT row gets its own context with the same live callbacks as the custom fields.
    m_lut1 = new LutRow(1, CustomContext());
    m_lut2 = new LutRow(2, CustomContext());
    WireLut(m_lut1);
    WireLut(m_lut2);
    m_hdr = Switch(tr("HDR 转 SDR"), PanelCheck::HdrToSdr);
    m_hdr->setObjectName(QStringLiteral("hdr-to-sdr"));
    m_hdr->setToolTip(tr("将 PQ / HLG HDR 转为 BT.709 SDR；普通 SDR 素材保持原样。"
                         "映射在 LUT 之前执行。"));
    // The whole panel is enabled or disabled from view.AnyOther in ShowView.
    m_otherPanel = VerticalBox(8,
                               {MultiRow(tr("旋转"), BuildTransforms()),
                                MultiRow(tr("色彩"), VerticalBox(4, {m_lut1, m_lut2, m_hdr}))});
    m_otherPanel->setObjectName(QStringLiteral("other-panel"));
    m_other = Switch(tr("其他"), PanelCheck::Other);
    return new DisclosureSection(m_other, m_otherPanel, tr("其他"),
                                 tr("取消勾选后，旋转、LUT和HDR转SDR均不会应用到编码。"), true);
}

void ParametersPanel::WireLut(LutRow *row)
{
    // Number 1 maps to LoadLut1; any other number maps to LoadLut2.
    const PanelCheck check = row->Number() == 1 ? PanelCheck::LoadLut1 : PanelCheck::LoadLut2;
    connect(row->Load(), &QCheckBox::clicked, this,
            [this, row, check] { OnCheck(row->Load(), check); });
    // The strength controls are wired only once the row has built its flyout, since they do not
    // exist before that.
    connect(row, &LutRow::FlyoutBuilt, this, [this, row] { WireLutFlyout(row); });
    const int n = row->Number();
    connect(row->FileButton(), &QPushButton::clicked, this,
            [this, n] { m_hooks.RunUi(PickLutAsync(n)); });
}

void ParametersPanel::WireLutFlyout(LutRow *row)
{
    connect(row->StrengthInput(), &CustomValueBox::Committed, this,
            [this, row](const CustomCommit &commit) { OnCommitted(row->StrengthInput(), commit); });
    connect(row->Slider(), &QSlider::valueChanged, this,
            [this, row](int value) { OnSlider(row, value); });
    connect(row->Reset(), &QPushButton::clicked, this, [this, row] {
        if (m_refreshing)
            return;
        // Reset commits a strength of 100 exactly as if it had been typed, so it takes the same
        // edit path.
        OnCommitted(row->StrengthInput(), row->StrengthInput()->Field().ApplyStrength(100));
    });
}

void ParametersPanel::BuildDeferred()
{
    // The quality blocks come first: they create the Block layouts that the Bitrate, Crf and
    // Target custom rows go into.
    EnsureQualityBlock(QualityBlock::Bitrate);
    EnsureQualityBlock(QualityBlock::Crf);
    EnsureQualityBlock(QualityBlock::Target);
    for (const CustomSlot slot :
         {CustomSlot::Bitrate, CustomSlot::Crf, CustomSlot::Target, CustomSlot::FrameRate})
        EnsureCustomRow(slot);
    EnsureCustomAudioRow();
    m_lut1->BuildFlyout();
    m_lut2->BuildFlyout();
    // Before any view was shown, the parts stay empty; the first refresh fills them.
    if (!m_viewShown)
        return;
    const QScopedValueRollback quiet(m_refreshing, true);
    // One guarded pass shows the current view in everything just built.
    ShowView();
}

bool ParametersPanel::event(QEvent *event)
{
    // The base handler runs first, so the paint itself takes place before anything else is
    // scheduled.
    const bool handled = QWidget::event(event);
    // What the panel does not show at start is built once its first frame is on the screen, so
    // the window shows sooner and the first opening of a part still finds it ready.
    if (event->type() == QEvent::Paint && !std::exchange(m_deferredScheduled, true))
        QTimer::singleShot(0, this, &ParametersPanel::BuildDeferred);
    return handled;
}

QList<QWidget *> ParametersPanel::ChoiceRows(const ChoiceTable &table, ChoiceList &toggles,
                                             const QString &namePrefix)
{
    // The group is copied into each click handler, so a click reports both its table's group and
    // its own key.
    const ChoiceGroup group = table.Group;
    return Choices(
        table, toggles, [this, group](int key) { Choose(group, key); }, namePrefix);
}

QWidget *ParametersPanel::ChoiceRow(const ChoiceTable &table, ChoiceList &toggles)
{
    // Takes the first row only, for tables laid out as a single row.
    return ChoiceRows(table, toggles).first();
}

void ParametersPanel::Choose(ChoiceGroup group, int key)
{
    if (m_refreshing)
        return;
    // Always reshown afterwards: the toggle the user clicked may not match what the actions
    // stored.
    m_actions->Choose(m_hooks.CurrentSelection(), group, key);
    // A refused or skipped change leaves the toggles as the tasks hold them.
    const QScopedValueRollback quiet(m_refreshing, true);
    ShowView();
}

void ParametersPanel::OnCheck(SelectionCheckBox *box, PanelCheck check)
{
    if (m_refreshing)
        return;
    // Like Choose, this reshows after the action, so a refused check falls back to the tasks'
    // state.
    m_actions->Check(m_hooks.CurrentSelection(), check, box->State());
    const QScopedValueRollback quiet(m_refreshing, true);
    ShowView();
}

void ParametersPanel::OnCustomToggle(CustomSlot slot)
{
    if (m_refreshing)
        return;
    // The row and its box must exist before the commit below.
    EnsureCustomRow(slot);
    const CustomPart &part = Custom(slot);
    // The box's current text is committed first, so choosing "自定" applies any value it already
    // holds.
    OnCommitted(part.Box, part.Box->Commit(true));
    {
        const QScopedValueRollback quiet(m_refreshing, true);
        // Checked and shown under the guard: a click on an already-checked toggle may have
        // unchecked it, and neither change counts as an edit.
        part.Toggle->setChecked(true);
        part.Row->setVisible(true);
    }
    // Selecting all means the next keystrokes replace the shown value.
    part.Box->setFocus(Qt::OtherFocusReason);
    part.Box->selectAll();
}

void ParametersPanel::OnCommitted(CustomValueBox *box, const CustomCommit &commit)
{
    if (m_refreshing)
        return;
    switch (commit.Result) {
    case CustomCommit::Outcome::Applied:
        box->SetInvalid(false);
        // The normalised text is written back under the guard before the edit, so the rewrite does
        // not start a second commit.
        if (!commit.Text.isEmpty() && box->text() != commit.Text) {
            const QScopedValueRollback quiet(m_refreshing, true);
            box->setText(commit.Text);
        }
        m_session.Editor().Edit(m_hooks.CurrentSelection(), commit.Change);
        // Only the minimum-saving box also updates the remembered percent, rounded to the nearest
        // whole number: "12.6" is remembered as 13.
        if (box == m_minSavingPercent)
            if (const auto percent = ParseCustomValue(CustomFieldKind::MinSaving, box->text()))
                m_actions->RememberMinSaving(int(std::lround(percent->toDouble())));
        return;
    case CustomCommit::Outcome::Discarded: {
        // The text was typed for other tasks: show what the selection holds instead.
        // A part not built yet has no box, and no commit came from it.
        const std::pair<const CustomValueBox *, const FieldView *> fields[] = {
            {Custom(CustomSlot::Bitrate).Box, &m_view.Bitrate.Field},
            {Custom(CustomSlot::Crf).Box, &m_view.Crf.Field},
            {Custom(CustomSlot::Target).Box, &m_view.Target.Field},
            {m_minSavingPercent, &m_view.MinSavingPercent},
            {Custom(CustomSlot::FrameRate).Box, &m_view.FrameRate.Field},
            {m_audioBitrate, &m_view.CustomAudioBitrate},
            {m_lut1->StrengthInput(), &m_view.Lut1Strength.Field},
            {m_lut2->StrengthInput(), &m_view.Lut2Strength.Field},
        };
        // A box not in the table, such as the audio codec, gets no reset.
        const FieldView *field = nullptr;
        for (const auto &[candidate, view] : fields)
            if (box == candidate)
                field = view;
        if (field) {
            const QScopedValueRollback quiet(m_refreshing, true);
            box->setText(field->Text);
            box->SetInvalid(false);
        }
        return;
    }
    case CustomCommit::Outcome::Refused:
    // Refused and empty commits leave the box's text and invalid mark as the box itself set them.
    case CustomCommit::Outcome::Nothing:
        return;
    }
}

void ParametersPanel::OnSlider(LutRow *row, int value)
{
    if (m_refreshing)
        return;
    CustomValueBox *input = row->StrengthInput();
    // The slider's position is converted with SliderStrength and committed as if typed into the
    // strength box.
    OnCommitted(input, input->Field().ApplyStrength(SliderStrength(value)));
}

void ParametersPanel::OnPreset(int index)
{
    if (m_refreshing)
        return;
    AppSession &session = m_session;
    // Runs through RunUi with the selection and user presets as they are at the click. The index
    // follows the item order set by ReloadChooser.
    m_hooks.RunUi(ChoosePresetAsync(session.Workspace(), session.Editor(), session.Arming(),
                                    m_hooks.CurrentSelection(), session.UserPresets(), index));
}

QCoro::Task<> ParametersPanel::PickLutAsync(int n)
{
    const Workspace &workspace = m_session.Workspace();
    // Does nothing while a run or an add is in progress.
    if (workspace.IsRunning() || workspace.IsAdding())
        co_return;
    const QString number = QString::number(n);
    PickRequest request;
    request.Title = tr("选择 LUT") + number + tr(" 文件");
    request.ObjectName = QStringLiteral("lut-picker");
    request.Filters = {tr("LUT 文件") + QStringLiteral(" (*.cube *.3dl *.dat *.m3d)"),
                       tr("所有文件") + QStringLiteral(" (*)")};
    const PickResult chosen = co_await PickLocalPathsAsync(window(), request);
    // An empty result, such as a cancelled dialog, changes nothing.
    if (chosen.Paths.isEmpty())
        co_return;
    const QString path = chosen.Paths.first();
    AppSettings settings = m_session.Settings();
    (n == 1 ? settings.Lut1 : settings.Lut2) = path;
    m_session.SaveSettings(settings);
    // Uses the last view's flag, because no new view is built here.
    ShowLutLinks(m_view.LutFilesEnabled);
    m_session.Workspace().SetStatus(tr("已设置 LUT") + number + tr("：")
                                    + QFileInfo(path).fileName());
}

void ParametersPanel::Refresh(const Selection &selection)
{
    // The remembered CRF and target come into the view, so the custom values can show them.
    m_view = DescribeSelection(m_session.Workspace(), selection, m_session.UserPresetIds(),
                               m_actions->RememberedCrf(), m_actions->RememberedTarget());
    // The actions follow the new view before it is shown.
    m_actions->Follow(m_view);
    const QScopedValueRollback quiet(m_refreshing, true);
    ShowView();
}

void ParametersPanel::ShowCustom(CustomSlot slot)
{
    CustomPart &part = Custom(slot);
    // No toggle means the slot's block has not been built, so there is nothing to show.
    if (!part.Toggle)
        return;
    const CustomView &view = CustomViewOf(slot);
    // The row is built only when the view wants it shown. Once built, it is updated on every
    // refresh.
    if (view.Toggle)
        EnsureCustomRow(slot);
    // Changed only on a difference, so the toggle is left alone when it already matches.
    if (part.Toggle->isChecked() != view.Toggle)
        part.Toggle->setChecked(view.Toggle);
    part.Toggle->setEnabled(view.Enabled);
    if (!part.Row)
        return;
    part.Box->setEnabled(view.Enabled);
    part.Box->ShowView(view.Field);
    // isVisibleTo the parent reads the row's own shown flag, whether or not the whole section is
    // currently on screen.
    if (part.Row->isVisibleTo(part.Row->parentWidget()) != view.Toggle)
        part.Row->setVisible(view.Toggle);
}

void ParametersPanel::ShowLutLinks(bool enabled)
{
    const AppSettings &settings = m_session.Settings();
    m_lut1->ShowLink(DescribeLutLink(1, settings.Lut1), enabled);
    m_lut2->ShowLink(DescribeLutLink(2, settings.Lut2), enabled);
}

void ParametersPanel::ShowView()
{
    const SelectionView &view = m_view;
    m_viewShown = true;
    // Disabling the panel also disables every child control, whatever its own state below.
    setEnabled(view.Editable);

    m_preset->setEnabled(view.PresetChooser.Enabled);
    // Each chooser property is set only on a difference, so an unchanged view causes no repaint.
    if (m_preset->placeholderText() != view.PresetChooser.Placeholder)
        m_preset->setPlaceholderText(view.PresetChooser.Placeholder);
    if (m_preset->currentIndex() != view.PresetChooser.Index)
        m_preset->setCurrentIndex(view.PresetChooser.Index);

    m_video->Show(view.Video);
    m_audio->Show(view.Audio);
    m_other->Show(view.Other);
    m_hdr->Show(view.HdrToSdr);
    m_lut1->Load()->Show(view.LoadLut1);
    m_lut2->Load()->Show(view.LoadLut2);
    m_otherPanel->setEnabled(view.AnyOther);

    m_codecs.Highlight(view.Codecs);
    m_rateTabs.Highlight(view.RateTabs);
    // Blocks are built before the highlights below, so their new toggles, which join m_qualities
    // and m_targets, are highlighted in this same pass.
    if (view.ShowsBitrateBlock())
        EnsureQualityBlock(QualityBlock::Bitrate);
    if (view.ShowsCrfBlock())
        EnsureQualityBlock(QualityBlock::Crf);
    if (view.ShowsTargetBlock())
        EnsureQualityBlock(QualityBlock::Target);
    m_qualities.Highlight(view.Qualities);
    if (m_bitrateBlock)
        m_bitrateBlock->setVisible(view.ShowsBitrateBlock());
    if (m_crfBlock)
        m_crfBlock->setVisible(view.ShowsCrfBlock());
    if (m_targetBlock)
        m_targetBlock->setVisible(view.ShowsTargetBlock());
    ShowCustom(CustomSlot::Bitrate);
    ShowCustom(CustomSlot::Crf);
    m_targets.Highlight(view.Targets);
    ShowCustom(CustomSlot::Target);
    // The minimum-saving controls exist only once the target block has been built.
    if (m_targetBlock) {
        m_minSaving->Show(view.MinSaving);
        m_minSavingPercent->setEnabled(view.MinSavingPercentEnabled);
        m_minSavingPercent->ShowView(view.MinSavingPercent);
    }
    m_sizes.Highlight(view.Sizes);
    m_frameRates.Highlight(view.FrameRates);
    ShowCustom(CustomSlot::FrameRate);

    m_audioModes.Highlight(view.AudioModes);
    // The custom audio row is built when it is first shown and is updated on every pass after
    // that.
    if (view.CustomAudioShown)
        EnsureCustomAudioRow();
    if (m_customAudioRow) {
        m_customAudioRow->setVisible(view.CustomAudioShown);
        m_audioCodec->setEnabled(view.CustomAudioEnabled);
        // The placeholder shows when the index is -1, that is, when the selected tasks mix codecs.
        m_audioCodec->setPlaceholderText(view.CustomAudioCodecPlaceholder);
        if (m_audioCodec->currentIndex() != view.CustomAudioCodec)
            m_audioCodec->setCurrentIndex(view.CustomAudioCodec);
        m_audioBitrate->setEnabled(view.CustomAudioEnabled);
        m_audioBitrate->ShowView(view.CustomAudioBitrate);
    }

    m_transforms.Highlight(view.Transforms);
    m_lut1->ShowStrength(view.Lut1Strength);
    m_lut2->ShowStrength(view.Lut2Strength);
    // The link texts come from the settings' paths, with the view deciding only whether they are
    // enabled.
    ShowLutLinks(view.LutFilesEnabled);
}

} // namespace tuk::ui
