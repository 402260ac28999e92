// The configuration error window.
#include "ui/ConfigErrorWindow.h"

#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/Stack.h"
#include "ui/WrapText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

constexpr int windowWidth = 560;

} // namespace

ConfigErrorWindow::ConfigErrorWindow(const QString &message, QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(tr("TukPress · 配置错误"));
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);

    QVBoxLayout *stack = VerticalStack(this, 20, 24);
    auto *text
        = new WrapText(tr("无法加载配置文件，原数据未被重置。\n") + message, 14, colors::AppText);
    text->setObjectName(QStringLiteral("config-error-text"));
    text->SetSelectable(true);
    stack->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    GlyphButton *close = Button(tr("关闭"));
    close->setAccessibleName(tr("关闭"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    stack->addLayout(buttons);

    // The width is fixed and the height follows the wrapped text and the button as the style
    // sheet sizes it.
    ensurePolished();
    setFixedWidth(windowWidth);
    setFixedHeight(stack->heightForWidth(windowWidth));
}

} // namespace tuk::ui
