// Run area layout: grid "*,Auto,Auto" with a bottom margin of 4.
#include "ui/RunArea.h"
#include "ui/PlainToolTip.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <cmath>

namespace tuk::ui {

RunArea::RunArea(QWidget *parent)
    : QWidget(parent)
    , m_queue(SingleLineText(tr("队列为空"), 12, colors::AppSecondary))
    , m_progress(new QProgressBar)
    , m_stop(Button(tr("停止")))
    , m_start(Button(tr("开始编码")))
{
    setObjectName(QStringLiteral("run-area"));
    m_queue->setObjectName(QStringLiteral("queue-line"));
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(tr("编码进度"));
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

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(8);
    lines->setContentsMargins(0, 0, 24, 0);
    lines->addStretch(1);
    lines->addWidget(m_queue);
    lines->addWidget(m_progress);
    lines->addStretch(1);
    layout->addLayout(lines, 1);
    layout->addWidget(m_stop);
    layout->addSpacing(8);
    layout->addWidget(m_start);
}

void RunArea::SetQueueText(const QString &text)
{
    m_queue->setText(text);
    SetPlainToolTip(m_queue, text);
}

void RunArea::SetProgress(double percent)
{
    m_progress->setValue(std::isfinite(percent) ? int(std::lround(qBound(0.0, percent, 100.0)))
                                                : 0);
}

void RunArea::SetStartCaption(const QString &caption)
{
    m_start->setText(caption);
    m_start->setAccessibleName(caption);
}

} // namespace tuk::ui
