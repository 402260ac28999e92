// Run area layout: grid "*,Auto,Auto" with a bottom margin of 4.
#include "ui/RunArea.h"
#include "ui/PlainToolTip.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace tuk::ui {

// The widgets are built in the initializer list and only arranged afterwards. The progress bar and
// notice row get their parent when added to a layout, while the menu, never laid out, is parented
// to this widget directly.
RunArea::RunArea(QWidget *parent)
    : QWidget(parent)
    , m_queue(SingleLineText(tr("队列为空"), 12, colors::AppSecondary))
    , m_progress(new QProgressBar)
    , m_stop(Button(tr("停止")))
    , m_start(Button(tr("开始编码")))
    , m_afterQueue(Button(QString()))
    , m_afterQueueMenu(new QMenu(this))
    , m_noticeRow(new QWidget)
    , m_notice(Text(QString(), 12, colors::Danger))
    , m_cancelNotice(Button(tr("取消")))
{
    setObjectName(QStringLiteral("run-area"));
    m_queue->setObjectName(QStringLiteral("queue-line"));
    m_progress->setObjectName(QStringLiteral("progress"));
    // The 0 to 100 range matches the clamp in SetProgress, so a percentage becomes the bar's value
    // unchanged.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(tr("编码进度"));
    // A thin fixed-height bar with no text, so it sits under the queue line without taking height
    // from it.
    m_progress->setFixedHeight(4);

    Command(m_stop, tr("停止"), QStringLiteral("stop"), false);
    m_stop->setObjectName(QStringLiteral("stop"));
    m_stop->setMinimumWidth(88);
    AddClass(m_stop, QStringLiteral("tall"));
    m_stop->setEnabled(false);

    Command(m_start, tr("开始编码"), QStringLiteral("play"), false);
    AddClass(m_start, QStringLiteral("primary tall"));
    m_start->setObjectName(QStringLiteral("start"));
    m_start->setToolTip(tr("按顺序处理全部未完成任务。"));
    m_start->setMinimumWidth(132);

    Command(m_afterQueue, QString(), QStringLiteral("chevron"), false);
    AddClass(m_afterQueue, QStringLiteral("tall"));
    m_afterQueue->setObjectName(QStringLiteral("after-queue"));
    m_afterQueueMenu->setObjectName(QStringLiteral("after-queue-menu"));
    // With a menu set, clicking the button opens m_afterQueueMenu.
    m_afterQueue->setMenu(m_afterQueueMenu);
    // Starts with no caption, so the button shows its glyph alone, and with the generic "队列结束后" as
    // its name and tool tip.
    SetAfterQueueCaption(QString(), tr("队列结束后"));

    m_notice->setObjectName(QStringLiteral("after-queue-notice"));
    m_cancelNotice->setObjectName(QStringLiteral("after-queue-cancel"));
    m_cancelNotice->setAccessibleName(tr("取消"));
    auto *noticeLine = new QHBoxLayout(m_noticeRow);
    noticeLine->setContentsMargins(0, 0, 0, 0);
    noticeLine->setSpacing(8);
    noticeLine->addWidget(m_notice);
    noticeLine->addWidget(m_cancelNotice);
    noticeLine->addStretch(1);
    // Hidden until SetNotice receives non-empty text.
    m_noticeRow->setVisible(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(8);
    // The right margin of 24 keeps the text column clear of the stop button.
    lines->setContentsMargins(0, 0, 24, 0);
    // Together with the matching stretch below, this centres the notice, queue line and progress
    // bar vertically in the row.
    lines->addStretch(1);
    lines->addWidget(m_noticeRow);
    lines->addWidget(m_queue);
    lines->addWidget(m_progress);
    lines->addStretch(1);
    // Stretch factor 1 gives the text column all spare width; the buttons keep their own widths.
    layout->addLayout(lines, 1);
    layout->addWidget(m_stop);
    layout->addSpacing(8);
    layout->addWidget(m_start);
    layout->addSpacing(4);
    layout->addWidget(m_afterQueue);
}

void RunArea::SetNotice(const QString &text)
{
    m_notice->setText(text);
    m_noticeRow->setVisible(!text.isEmpty());
}

void RunArea::SetAfterQueueCaption(const QString &caption, const QString &toolTip)
{
    m_afterQueue->setText(caption);
    m_afterQueue->setAccessibleName(toolTip);
    // The accessible name uses the tool-tip text rather than the caption, so the button stays
    // named when the caption is empty.
    m_afterQueue->setToolTip(toolTip);
}

void RunArea::SetQueueText(const QString &text)
{
    m_queue->setText(text);
    // The queue text can come from data such as file names, so its tool tip goes through
    // SetPlainToolTip and never renders as markup.
    SetPlainToolTip(m_queue, text);
}

void RunArea::SetProgress(double percent)
{
    // NaN or infinity shows 0; anything else is clamped and rounded, e.g. 42.6 gives 43, 150 gives
    // 100 and -3 gives 0.
    m_progress->setValue(std::isfinite(percent) ? int(std::lround(qBound(0.0, percent, 100.0)))
                                                : 0);
}

void RunArea::SetStartCaption(const QString &caption)
{
    m_start->setText(caption);
    // The accessible name follows the caption, so it changes whenever the caption does.
    m_start->setAccessibleName(caption);
}

} // namespace tuk::ui
