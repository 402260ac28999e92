// Tool tips and labels built from data show that data as typed: a file name, a server notice or
// an error that looks like HTML is never laid out as markup (an <img> would load its source).
#include "WindowTestSupport.h"
#include "support/MediaJobBuilder.h"

#include "ui/Footer.h"
#include "ui/TaskListView.h"
#include "ui/TaskQueueCard.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tuk::test {
namespace {

// Markup whose picture cannot load, so that showing it as markup fails the test but never hangs.
const QString markup = QStringLiteral("<img src=no-such-picture.png><b>粗</b> &amp; a  b");

// The open tool tip's text as the user sees it (Qt lays out text that might be rich as HTML).
std::optional<QString> ShownToolTip()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *label = qobject_cast<QLabel *>(widget);
        if (!label || label->objectName() != QLatin1String("qtooltip_label") || !label->isVisible())
            continue;
        const QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (!rich)
            return text;
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
    return std::nullopt;
}

// Hovers `widget` at `point` as the pointer resting there does, and returns the tool tip shown.
QString Hover(QWidget *widget, const QPoint &point)
{
    QHelpEvent event(QEvent::ToolTip, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &event);
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownToolTip().has_value(); }));
    return ShownToolTip().value_or(QString());
}

} // namespace

TEST(PlainToolTips, DataThatLooksLikeMarkupIsShownAsTyped)
{
    WindowFixture f;
    ui::MainWindow &window = *f.window;
    const QString path = f.Path(markup + QStringLiteral("\t.mp4"));
    JobPtr job = ProbedTask(path);
    MediaJobBuilder(job)
        .LastOutput(f.Path(QStringLiteral("out/") + markup + QStringLiteral(".mp4")))
        .Build();
    f.Work().Tasks().Append(job);
    ui::Footer *footer = window.StatusFooter();
    const QString noticeLink = QStringLiteral("https://tuk.example/?q=<b>x</b>&amp;");

    const struct
    {
        const char *what;
        std::function<QString()> hover;
        QString shown;
    } cases[] = {
        {"task row named with markup",
         [&] {
             ui::TaskListView *list = window.Queue()->List();
             const QRect row = list->visualRect(list->model()->index(0, 0));
             return Hover(list->viewport(), row.center());
         },
         path + u'\n' + job->LastOutput()},
        // A notice's tool tip is its link, shown as the server sent it.
        {"server notice",
         [&] {
             footer->SetNotice(0, markup, noticeLink);
             QLabel *notice = window.findChild<QLabel *>(QStringLiteral("notice-link-1"));
             EXPECT_EQ(notice->textFormat(), Qt::PlainText);
             return Hover(notice, notice->rect().center());
         },
         noticeLink},
        {"status line with an error naming a file",
         [&] {
             footer->SetStatus(QStringLiteral("失败：") + path);
             QLabel *status = footer->findChild<QLabel *>(QStringLiteral("status-line"));
             EXPECT_EQ(status->textFormat(), Qt::PlainText);
             return Hover(status, status->rect().center());
         },
         QStringLiteral("失败：") + path},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.hover(), c.shown);
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !ShownToolTip().has_value(); }));
    }
}

} // namespace tuk::test
