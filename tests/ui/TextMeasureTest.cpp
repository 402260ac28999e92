// Text widgets keep their text's measured width between size hints: the width still follows
// each change of the text and of the font.
#include "ui/Blocks.h"
#include "ui/ElidedText.h"
#include "ui/GlyphButton.h"
#include "ui/WrapText.h"

#include <QFont>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tuk::ui {
namespace {

// Describes how to make a widget of each kind and how to set its text again, since setText is
// called through each concrete type.
struct TextWidget
{
    const char *Name;
    std::function<std::unique_ptr<QWidget>(const QString &)> Make;
    std::function<void(QWidget *, const QString &)> SetText;
};

TEST(TextMeasure, SizeHintsFollowTheTextAndTheFont)
{
    const TextWidget widgets[] = {
        {"ElidedText", [](const QString &text) { return std::make_unique<ElidedText>(text); },
         [](QWidget *w, const QString &text) {
             static_cast<ElidedText *>(w)->setText(text);
         }},
        {"WrapText",
         [](const QString &text) {
             auto wrap = std::make_unique<WrapText>(text, 14, colors::AppText);
             // Word wrap is switched off so the size hint's width follows the single-line width of
             // the text.
             wrap->setWordWrap(false);
             return wrap;
         },
         [](QWidget *w, const QString &text) {
             static_cast<WrapText *>(w)->setText(text);
         }},
        {"GlyphButton",
         [](const QString &text) {
             auto button = std::make_unique<GlyphButton>();
             button->setText(text);
             return button;
         },
         [](QWidget *w, const QString &text) {
             static_cast<GlyphButton *>(w)->setText(text);
         }},
    };
    // For each kind: the longer text must widen the hint, and the doubled font must widen the long
    // text's hint by more than half. For example, 140 must become more than 210. Going back to the
    // short text at the doubled font must then fall below the long width.
    for (const TextWidget &kind : widgets) {
        SCOPED_TRACE(kind.Name);
        const std::unique_ptr<QWidget> widget = kind.Make(QStringLiteral("任务"));
        const int shortWidth = widget->sizeHint().width();
        kind.SetText(widget.get(), QStringLiteral("任务列表中的全部文件"));
        const int longWidth = widget->sizeHint().width();
        EXPECT_GT(longWidth, shortWidth);
        QFont larger = widget->font();
        // QFontInfo gives the pixel size actually resolved, even when the font was set in points.
        larger.setPixelSize(2 * QFontInfo(widget->font()).pixelSize());
        widget->setFont(larger);
        EXPECT_GT(widget->sizeHint().width(), longWidth + longWidth / 2);
        kind.SetText(widget.get(), QStringLiteral("任务"));
        EXPECT_LT(widget->sizeHint().width(), longWidth);
    }
}

} // namespace
} // namespace tuk::ui
