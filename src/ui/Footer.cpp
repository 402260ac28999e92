// Footer layout: grid "*,Auto", height 32, horizontal margin 16.
#include "ui/Footer.h"
#include "ui/PlainToolTip.h"

#include "ui/Blocks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace tuk::ui {

Footer::Footer(const QString &version, QWidget *parent)
    : QWidget(parent)
    , m_status(SingleLineText(tr("就绪"), 12, colors::AppSecondary))
    , m_debug(SingleLineText(QStringLiteral("DEBUG"), 12, colors::Danger))
    , m_version(SingleLineText(tr("版本: ") + version, 12, colors::Muted))
{
    // The fixed 32-pixel height keeps the footer the same size whatever its labels hold.
    setObjectName(QStringLiteral("footer"));
    setFixedHeight(32);
    m_status->setObjectName(QStringLiteral("status-line"));
    // The status label is the only footer text with an accessible description. SetStatus keeps
    // that description in step with the text.
    m_status->setAccessibleName(tr("状态"));
    // With a name of its own the label's text no longer reaches screen readers through the
    // name; the description carries it and announces each change.
    m_status->setAccessibleDescription(m_status->text());
    m_debug->setObjectName(QStringLiteral("debug-label"));
    m_debug->setAccessibleName(tr("Debug模式"));
    SetWeight(m_debug, 600);
    // Debug, notice, version and maker labels sit in the right-hand layout at their preferred
    // widths. The status label alone takes the leftover width.
    m_debug->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_debug->setVisible(false);
    m_version->setObjectName(QStringLiteral("version-text"));
    m_version->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // QLabel has no click signal, so releases on the version text and on the notice links are
    // caught in eventFilter.
    m_version->installEventFilter(this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the status line all spare width; the 16-pixel spacing keeps it apart from
    // the right-hand group.
    layout->addWidget(m_status, 1);
    layout->addSpacing(16);
    auto *right = new QHBoxLayout;
    right->setSpacing(16);
    right->addWidget(m_debug);
    // Both notice links are built hidden and empty. SetNotice fills them in and shows them.
    for (int i = 0; i < 2; ++i) {
        QLabel *link = SingleLineText(QString(), 12, colors::AppAccent);
        link->setObjectName(QStringLiteral("notice-link-%1").arg(i + 1));
        QFont font = link->font();
        font.setUnderline(true);
        link->setFont(font);
        link->setCursor(Qt::PointingHandCursor);
        // Each link is capped at 180 pixels, so a long notice cannot push the version text out.
        link->setMaximumWidth(180);
        link->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        link->setVisible(false);
        link->installEventFilter(this);
        m_notices[i] = link;
        right->addWidget(link);
    }
    right->addWidget(m_version);
    QLabel *maker = SingleLineText(QStringLiteral("Fenwold"), 12, colors::Muted);
    maker->setObjectName(QStringLiteral("maker-name"));
    maker->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    right->addWidget(maker);
    layout->addLayout(right);
}

void Footer::SetStatus(const QString &text)
{
    m_status->setText(text);
    // The tool tip repeats the full status, which the label may not have room to show.
    SetPlainToolTip(m_status, text);
    m_status->setAccessibleDescription(text);
}

QString Footer::Status() const
{
    return m_status->text();
}

void Footer::SetDebugVisible(bool visible)
{
    m_debug->setVisible(visible);
}

void Footer::SetNotice(int index, const QString &text, const QString &url)
{
    // Only slots 0 and 1 exist; any other index is ignored.
    if (index < 0 || index > 1)
        return;
    QLabel *link = m_notices[index];
    link->setText(text);
    // The link, not the text, is what a click opens; a notice without one is plain text.
    SetPlainToolTip(link, url);
    link->setCursor(url.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    link->setVisible(!text.isEmpty());
    // The stored URL is what eventFilter emits on a click, so it must be updated together with the
    // text.
    m_urls[index] = url;
}

void Footer::SetVersionText(const QString &text, bool update, const QString &toolTip)
{
    SetPlainToolTip(m_version, toolTip);
    // m_update decides in eventFilter whether a click on the version text emits VersionClicked.
    m_update = update;
    m_version->setText(text);
    QFont font = m_version->font();
    font.setBold(update);
    m_version->setFont(font);
    QPalette palette = m_version->palette();
    palette.setColor(QPalette::WindowText, update ? colors::Danger : colors::Muted);
    m_version->setPalette(palette);
    m_version->setCursor(update ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool Footer::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release counts as a click. Returning true consumes it, so the label does
    // not handle it as well.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 2; ++i)
            if (watched == m_notices[i]) {
                emit NoticeClicked(m_urls[i]);
                return true;
            }
        // Plain version text ignores clicks; it passes through to the base filter.
        if (watched == m_version && m_update) {
            emit VersionClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tuk::ui
