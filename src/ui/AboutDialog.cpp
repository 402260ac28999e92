// The about dialog.
#include "ui/AboutDialog.h"

#include "core/FormatSize.h"
#include "ui/Blocks.h"
#include "ui/GlyphButton.h"
#include "ui/Stack.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace tuk::ui {

namespace {

// The picture is 48 by 48 device-independent pixels, matching the 48-wide first column of Maker's
// grid.
constexpr int pictureSize = 48;
const QColor ruleColor = colors::HeaderRule;

// The picture from the resources, clipped into a white circle at the screen's pixel density.
QLabel *MakerPicture()
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("about-maker-picture"));
    label->setFixedSize(pictureSize, pictureSize);
    // The pixmap is allocated in physical pixels, for example 96 by 96 at ratio 2, and tagged with
    // that ratio, so it still lays out at 48 logical pixels.
    const qreal ratio = label->devicePixelRatioF();
    QPixmap pixmap(QSize(pictureSize, pictureSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, pictureSize, pictureSize));
    // The circle is filled white before the clip is set, so transparent parts of the drawing show
    // white inside the circle while the area outside it stays transparent.
    painter.fillPath(circle, Qt::white);
    painter.setClipPath(circle);
    // The renderer is a temporary object that finishes drawing within this one expression.
    QSvgRenderer(QStringLiteral(":/ui/Assets/maker.svg"))
        .render(&painter, QRectF(0, 0, pictureSize, pictureSize));
    // Painting is ended so the pixmap is complete before the label takes it.
    painter.end();
    label->setPixmap(pixmap);
    return label;
}

QWidget *Rule()
{
    auto *rule = new QWidget;
    // The rule is a one-pixel line drawn from the palette's Window colour; a plain widget paints
    // that background only with autoFillBackground set.
    rule->setFixedHeight(1);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, ruleColor);
    rule->setPalette(palette);
    rule->setAutoFillBackground(true);
    return rule;
}

QWidget *StatisticsRow(const QString &label, QLabel *value, const QString &name)
{
    auto *row = new QWidget;
    row->setMinimumHeight(40);
    // The caption gets a fixed 144-pixel column, and the value takes the rest of the width.
    QGridLayout *grid = Grid(QStringLiteral("144,*"));
    grid->setContentsMargins(16, 0, 16, 0);
    row->setLayout(grid);
    value->setObjectName(name);
    // Read out as what it is and what it says ("打开次数：42"), not as its row's label alone.
    value->setAccessibleName(
        QCoreApplication::translate("AboutDialog", "%1：%2").arg(label, value->text()));
    // Lets the user select the value with the mouse, for example to copy it.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel *caption = Text(label, 14, colors::AppSecondary);
    // The buddy ties the caption to the value it describes.
    caption->setBuddy(value);
    Cell(grid, caption, 0);
    Cell(grid, value, 1);
    return row;
}

} // namespace

AboutDialog::AboutDialog(QWidget *owner, const Usage &usage, const QString &version,
                         const QString &buildDate)
    : Dialog(owner, tr("关于 TukPress"), 560)
{
    // The content is stacked top to bottom: header, statistics, then a stretch that takes the
    // leftover height below them.
    auto *content = new QWidget;
    QVBoxLayout *stack = VerticalStack(content, 24, 24);
    stack->addWidget(Header(version, buildDate));
    stack->addWidget(Statistics(usage));
    stack->addStretch(1);
    GlyphButton *close = AnswerButton(tr("关闭"), 1);
    // The close button is the dialog's only button and is marked as the default button.
    close->setDefault(true);
    SetBody(content, {close});
}

QWidget *AboutDialog::Header(const QString &version, const QString &buildDate)
{
    auto *header = new QWidget;
    QVBoxLayout *stack = VerticalStack(header, 8, 0);
    QLabel *name = Text(QStringLiteral("TukPress"), 28, colors::AppText);
    SetWeight(name, 600);
    stack->addWidget(name);
    QLabel *build
        = Text(tr("版本 %1  ·  构建日期 %2").arg(version, buildDate), 14, colors::AppSecondary);
    build->setObjectName(QStringLiteral("about-version"));
    stack->addWidget(build);
    stack->addWidget(Maker());
    return header;
}

QWidget *AboutDialog::Maker()
{
    auto *maker = new QWidget;
    // "48,12,*" gives the picture its column, leaves a 12-pixel empty column as the gap, and lets
    // the names take the rest.
    QGridLayout *grid = Grid(QStringLiteral("48,12,*"));
    grid->setContentsMargins(0, 8, 0, 0);
    maker->setLayout(grid);
    Cell(grid, MakerPicture(), 0);
    auto *names = new QWidget;
    QVBoxLayout *lines = VerticalStack(names, 4, 0);
    QLabel *fenwold = Text(QStringLiteral("Fenwold"), 14, colors::AppText);
    SetWeight(fenwold, 600);
    lines->addWidget(fenwold);
    lines->addWidget(
        Text(tr("设计、开发并维护 TukPress，让视频压缩省心又可靠。"), 12, colors::AppSecondary));
    Cell(grid, names, 2);
    return maker;
}

QWidget *AboutDialog::Statistics(const Usage &usage)
{
    auto *statistics = new QWidget;
    statistics->setToolTip(tr("便携版以首次运行作为安装时间；按整数KB累计节省，不足1KB忽略。"));
    QVBoxLayout *stack = VerticalStack(statistics, 12, 0);
    stack->addWidget(Heading(tr("使用数据统计"), false));

    // An invalid first-run time shows the fallback text; a valid one is shown in local time as
    // "yyyy-MM-dd HH:mm:ss".
    const QString installed = usage.FirstRun.isValid()
        ? usage.FirstRun.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        : tr("未知");
    // The saved amount is the statistic set in the larger, bold text; its minimum height of 28
    // keeps that line from being squeezed.
    QLabel *saved = Text(FormatSize::Units(usage.SavedKb, 1), 20, colors::AppText);
    SetWeight(saved, 600);
    saved->setMinimumHeight(28);

    QFrame *card = Surface();
    card->setObjectName(QStringLiteral("about-statistics"));
    QVBoxLayout *rows = VerticalStack(card, 0, 0);
    // Four rows separated by one-pixel rules. Each value gets its own object name so it can be
    // found by name.
    rows->addWidget(StatisticsRow(tr("安装时间"), Text(installed, 14, colors::AppText),
                                  QStringLiteral("about-installed")));
    rows->addWidget(Rule());
    rows->addWidget(StatisticsRow(tr("打开次数"),
                                  Text(QString::number(usage.Opens), 14, colors::AppText),
                                  QStringLiteral("about-opens")));
    rows->addWidget(Rule());
    rows->addWidget(StatisticsRow(tr("编码文件"),
                                  Text(tr("%1 个").arg(usage.Success), 14, colors::AppText),
                                  QStringLiteral("about-encoded")));
    rows->addWidget(Rule());
    rows->addWidget(StatisticsRow(tr("累计压缩节省"), saved, QStringLiteral("about-saved")));
    stack->addWidget(card);
    return statistics;
}

QCoro::Task<> ShowAboutAsync(QWidget *owner, Usage usage, QString version, QString buildDate)
{
    // The dialog is created here and handed to ShowDialogAsync; this coroutine completes when that
    // awaited task does.
    co_await ShowDialogAsync(new AboutDialog(owner, usage, version, buildDate));
}

} // namespace tuk::ui
