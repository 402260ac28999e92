// Toolbar layout: grid "*,Auto", margin 16,12,16,12, stacks with spacing 4.
#include "ui/Toolbar.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>

namespace tuk::ui {

namespace {

// Every toolbar button is built here: Command gets its text, glyph key and flag (false only for
// the two add buttons), and the object name lets the button be found by name.
GlyphButton *ToolButton(const QString &text, const QString &key, bool command, const QString &name)
{
    GlyphButton *button = Button(text);
    Command(button, text, key, command);
    button->setObjectName(name);
    return button;
}

QFrame *Separator()
{
    // A 1×16 pixel vertical rule; setAutoFillBackground is what makes the plain frame paint its
    // palette's Window colour, so without it the separator colour would not show.
    auto *line = new QFrame;
    line->setFixedSize(1, 16);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colors::Separator);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    return line;
}

} // namespace

Toolbar::Toolbar(QWidget *parent)
    : QWidget(parent)
    , m_add(ToolButton(tr("添加文件"), QStringLiteral("add"), false, QStringLiteral("add-files")))
    , m_addMenuButton(
          ToolButton(QString(), QStringLiteral("chevron"), false, QStringLiteral("add-menu")))
    , m_addMenu(new QMenu(this))
    , m_remove(ToolButton(tr("移除"), QStringLiteral("remove"), true, QStringLiteral("remove")))
    , m_clear(ToolButton(tr("清空列表"), QStringLiteral("clear"), true, QStringLiteral("clear")))
    , m_retry(ToolButton(tr("重试所选"), QStringLiteral("retry"), true, QStringLiteral("retry")))
    , m_log(ToolButton(tr("日志"), QStringLiteral("log"), true, QStringLiteral("log")))
    , m_settings(
          ToolButton(tr("设置"), QStringLiteral("settings"), true, QStringLiteral("settings")))
    , m_about(ToolButton(tr("关于"), QStringLiteral("about"), true, QStringLiteral("about")))
{
    setObjectName(QStringLiteral("toolbar"));
    // The chevron button has no text, so its accessible name and tooltip are set here instead of
    // coming from a label.
    m_addMenuButton->setAccessibleName(tr("添加文件或文件夹"));
    m_addMenuButton->setToolTip(tr("添加文件或文件夹"));
    m_addMenu->setObjectName(QStringLiteral("add-menu-popup"));
    m_addFilesAction = m_addMenu->addAction(tr("添加文件…"));
    m_addFilesAction->setObjectName(QStringLiteral("add-files-action"));
    m_addFolderAction = m_addMenu->addAction(tr("添加文件夹…"));
    m_addFolderAction->setObjectName(QStringLiteral("add-folder-action"));
    // With the menu attached, a press on the chevron opens the two add actions; the window reaches
    // the actions through the accessors to connect them.
    m_addMenuButton->setMenu(m_addMenu);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(4);
    layout->addWidget(m_add);
    layout->addWidget(m_addMenuButton);
    layout->addWidget(m_remove);
    layout->addWidget(m_clear);
    // The extra spacing on both sides sets the separator apart from the buttons around it, and
    // AlignVCenter keeps the 16 pixel line centred against the taller buttons.
    layout->addSpacing(4);
    layout->addWidget(Separator(), 0, Qt::AlignVCenter);
    layout->addSpacing(4);
    layout->addWidget(m_retry);
    layout->addWidget(m_log);
    // The stretch takes all spare width, so settings and about sit at the right edge whatever the
    // window's width.
    layout->addStretch(1);
    layout->addWidget(m_settings);
    layout->addWidget(m_about);
}

} // namespace tuk::ui
