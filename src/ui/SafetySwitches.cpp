// Safety switches: a horizontal stack, spacing 24, 80 in from the left under the path field.
#include "ui/SafetySwitches.h"

#include "ui/Blocks.h"
#include "ui/Dialog.h"
#include "ui/GlyphButton.h"
#include "ui/SelectionCheckBox.h"

#include <QHBoxLayout>

namespace tuk::ui {

namespace {

// Builds one switch with its object name and tool tip; the SelectionCheckBox constructor also
// takes the text as its accessible name.
SelectionCheckBox *Switch(const QString &text, const QString &name, const QString &tip)
{
    auto *box = new SelectionCheckBox(text);
    box->setObjectName(name);
    box->setToolTip(tip);
    return box;
}

} // namespace

SafetySwitches::SafetySwitches(QWidget *parent)
    : QWidget(parent)
    , m_overwrite(Switch(tr("覆盖同名文件"), QStringLiteral("overwrite"),
                         tr("允许覆盖已有输出；未勾选自动加(1)、(2)。不能覆盖其他任务的源文件。")))
    , m_replace(Switch(tr("替换原文件"), QStringLiteral("replace-source"),
                       tr("危险操作：输出保持原文件名和扩展名；验证通过后永久删除原文件。"
                          "本次运行首次开启时需要确认。")))
    , m_checkFrames(Switch(tr("画面检查"), QStringLiteral("check-frames"),
                           tr("逐秒检查输出画面与原文件是否达到90%相似。通过后才会替换；"
                              "若编码异常或画面破损，原文件会保留。")))
    , m_help(
          Help(tr("覆盖同名文件：同名目标允许覆盖，否则自动加序号。替换原文件：验证成功后永久删除"
                  "原文件。画面检查：逐秒比较新旧画面，达到90%相似才允许替换，防止异常编码文件"
                  "导致原文件丢失。")))
{
    setObjectName(QStringLiteral("safety-switches"));
    m_help->setObjectName(QStringLiteral("safety-help"));
    auto *layout = new QHBoxLayout(this);
    // The left margin of 80 and spacing of 24 set where the row starts and how far apart its items
    // sit.
    layout->setContentsMargins(80, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(m_overwrite);
    layout->addWidget(m_replace);
    layout->addWidget(m_checkFrames);
    layout->addWidget(m_help);
    // The final stretch keeps the switches and help packed at the left however wide the row
    // becomes.
    layout->addStretch(1);
}

void SafetySwitches::Show(const SelectionView &view)
{
    // Each box's Show blocks that box's signals, so pushing these values emits no StateClicked and
    // writes nothing back.
    m_overwrite->Show(view.Overwrite);
    m_replace->Show(view.ReplaceSource);
    m_checkFrames->Show(view.CheckFrames);
    // The replace box's "replacement-armed" class is set from view.ReplacementArmed through
    // SetClass.
    SetClass(m_replace, QStringLiteral("replacement-armed"), view.ReplacementArmed);
}

} // namespace tuk::ui
