// Applying the look once for the whole application.
#include "ui/AppStyle.h"

#include "ui/Blocks.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

// The resources live in a static library, so they are registered by hand before first use.
static void InitUiResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in this free function
    // outside tuk::ui.
    Q_INIT_RESOURCE(resources);
}

namespace tuk::ui {

void ApplyAppStyle(QApplication &app)
{
    // The look comes first, then the style sheet whose colours are drawn from the same colour
    // table.
    ApplyAppLook(app);
    ApplyStyleSheet(app);
}

void ApplyAppLook(QApplication &app)
{
    InitUiResources();
    // Fusion draws alike on every platform, so the palette and sheet below decide the look.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QFont font;
    // The families are tried in order, with a generic family as the last resort.
    font.setFamilies({QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Segoe UI"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("sans-serif")});
    font.setPixelSize(14);
    app.setFont(font);

    QPalette palette;
    palette.setColor(QPalette::Window, colors::WindowBackground);
    palette.setColor(QPalette::WindowText, colors::AppText);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, colors::StripBackground);
    palette.setColor(QPalette::Text, colors::AppText);
    palette.setColor(QPalette::Button, Qt::white);
    palette.setColor(QPalette::ButtonText, colors::AppText);
    palette.setColor(QPalette::Highlight, colors::AppSelected);
    palette.setColor(QPalette::HighlightedText, colors::AppText);
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, colors::AppText);
    palette.setColor(QPalette::PlaceholderText, colors::PlaceholderText);
    // Only these three text roles get a disabled colour of their own.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colors::DisabledText);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colors::DisabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, colors::DisabledText);
    app.setPalette(palette);
}

QString StyleSheet(QStringList *unknownColours)
{
    InitUiResources();
    QFile sheet(QStringLiteral(":/ui/Styles/tukpress.qss"));
    // A sheet that cannot be opened yields an empty string, which ApplyStyleSheet treats as
    // nothing to apply, leaving only the palette and font.
    if (!sheet.open(QIODevice::ReadOnly))
        return {};
    // The sheet's colour names are replaced from the colour table by tokens::Substitute before the
    // sheet is used.
    return tokens::Substitute(QString::fromUtf8(sheet.readAll()), unknownColours);
}

void ApplyStyleSheet(QApplication &app)
{
    const QString sheet = StyleSheet();
    if (!sheet.isEmpty())
        app.setStyleSheet(sheet);
}

} // namespace tuk::ui
