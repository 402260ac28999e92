// Output path row: a grid "80,*,8,36" of the title, the field and the folder button.
#include "ui/OutputPathRow.h"
#include "ui/PlainToolTip.h"

#include "ui/Blocks.h"
#include "ui/ElidedText.h"
#include "ui/GlyphButton.h"
#include "ui/TemplatePopup.h"

#include <QGridLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolTip>

namespace tuk::ui {

namespace {

// The template button's width and its gap from the field's right edge, both used by
// PlaceInnerParts.
constexpr int templateButtonWidth = 32;
constexpr int templateButtonMargin = 2;

} // namespace

OutputPathField::OutputPathField(QWidget *parent)
    : QLineEdit(parent)
    , m_resolved(SingleLineText(QString(), 12, colors::Muted))
    , m_templates(Button(QString()))
{
    setObjectName(QStringLiteral("output-path"));
    setAccessibleName(tr("输出路径"));
    setMinimumHeight(36);

    m_resolved->setParent(this);
    m_resolved->setObjectName(QStringLiteral("resolved-path"));
    m_resolved->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The end of a path (the file name) says most; its start gives way.
    static_cast<ElidedText *>(m_resolved)->SetElideMode(Qt::ElideLeft);
    m_resolved->setContentsMargins(12, 0, 8, 0);
    // With this filter, hovering the resolved-path text shows the preview's tooltip, not the
    // label's own.
    m_resolved->installEventFilter(this);

    m_templates->setParent(this);
    m_templates->setObjectName(QStringLiteral("path-templates"));
    AddClass(m_templates, QStringLiteral("command path-templates"));
    m_templates->SetGlyph(QStringLiteral("chevron"), 16);
    m_templates->setFixedWidth(templateButtonWidth);
    m_templates->setMinimumHeight(28);
    m_templates->setToolTip(tr("选择输出路径模板"));
    m_templates->setAccessibleName(tr("选择输出路径模板"));
    // Without this, the button would take the text field's I-beam cursor.
    m_templates->setCursor(Qt::ArrowCursor);
    // Placed now so the inner parts are in position before the first resize event.
    PlaceInnerParts();
}

void OutputPathField::ShowPreview(const PathPreview &preview)
{
    m_preview = preview;
    m_resolved->setText(preview.Text());
}

bool OutputPathField::ShowToolTip(QEvent *event, QWidget *widget)
{
    // An empty tip hides any tooltip already shown. Both paths return true, so QLineEdit's own
    // tooltip handling never runs.
    const QString tip = m_preview.ToolTip();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        ShowPlainToolTip(static_cast<QHelpEvent *>(event)->globalPos(), tip, widget);
    return true;
}

bool OutputPathField::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return ShowToolTip(event, this);
    return QLineEdit::event(event);
}

bool OutputPathField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_resolved && event->type() == QEvent::ToolTip)
        return ShowToolTip(event, m_resolved);
    return QLineEdit::eventFilter(watched, event);
}

void OutputPathField::keyPressEvent(QKeyEvent *event)
{
    // Enter is consumed here without calling the base handler, so QLineEdit's own returnPressed
    // and editingFinished are not emitted for it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit NormalizeRequested();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void OutputPathField::focusOutEvent(QFocusEvent *event)
{
    emit NormalizeRequested();
    QLineEdit::focusOutEvent(event);
}

void OutputPathField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    // The base handler runs first, so width() and height() already hold the new size.
    PlaceInnerParts();
}

void OutputPathField::PlaceInnerParts()
{
    // For example, height 36 gives a 28-high button 4 from the top, and the button's left edge is
    // 34 from the right. The resolved text ends where the button begins.
    const int resolvedWidth = ResolvedPathWidth(width());
    const int buttonHeight = std::max(28, height() - 8);
    const int buttonLeft = width() - templateButtonMargin - templateButtonWidth;
    m_templates->setGeometry(buttonLeft, (height() - buttonHeight) / 2, templateButtonWidth,
                             buttonHeight);
    m_resolved->setGeometry(buttonLeft - resolvedWidth, 0, resolvedWidth, height());
    // Typed text never runs under the preview or the button.
    setTextMargins(0, 0, resolvedWidth + templateButtonWidth + templateButtonMargin - 12, 0);
}

OutputPathRow::OutputPathRow(QWidget *parent)
    : QWidget(parent)
    , m_field(new OutputPathField)
    , m_folder(Button(QString()))
{
    setObjectName(QStringLiteral("output-path-row"));
    // Column 2 of the grid is left empty as the 8-pixel gap before the 36-wide folder button.
    QGridLayout *grid = Grid(QStringLiteral("80,*,8,36"));
    setLayout(grid);
    QLabel *title = Heading(tr("输出路径"), false);
    Cell(grid, title, 0);
    Cell(grid, m_field, 1);

    m_folder->setObjectName(QStringLiteral("output-folder"));
    m_folder->SetGlyph(QStringLiteral("folder"), 16);
    AddClass(m_folder, QStringLiteral("output-folder"));
    m_folder->setFixedSize(36, 36);
    m_folder->setToolTip(tr("选择输出目录"));
    m_folder->setAccessibleName(tr("选择输出路径"));
    Cell(grid, m_folder, 3);

    // `m_showing` is true only inside ShowField, so text pushed by the window is not reported back
    // as a user edit.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_showing)
            emit TextEdited(text);
    });
    connect(m_field, &OutputPathField::NormalizeRequested, this, [this] {
        if (!m_showing)
            emit NormalizeRequested();
    });
    // The button toggles: a click with the popup open closes it instead of asking for the choices
    // again.
    connect(m_field->TemplateButton(), &QPushButton::clicked, this, [this] {
        if (TemplatesOpen())
            CloseTemplates();
        else
            emit TemplatesRequested();
    });
    connect(m_folder, &QPushButton::clicked, this, &OutputPathRow::FolderRequested);
}

void OutputPathRow::ShowField(const PathFieldView &view)
{
    // The rollback restores `m_showing` when ShowField returns.
    const QScopedValueRollback showing(m_showing, true);
    // Setting the text only when it differs leaves the cursor where the user put it, since setText
    // moves it.
    if (m_field->text() != view.Text)
        m_field->setText(view.Text);
    m_field->setPlaceholderText(view.Placeholder);
    m_field->setEnabled(view.Enabled);
    m_field->TemplateButton()->setEnabled(view.Enabled);
    m_folder->setEnabled(view.Enabled);
}

void OutputPathRow::OpenTemplates(const QList<TemplateChoiceView> &choices)
{
    // Any earlier popup is closed first, so at most one is open. An empty choice list leaves none
    // open.
    CloseTemplates();
    if (choices.isEmpty())
        return;
    auto *popup = new TemplatePopup(choices, m_field, m_field->TemplateButton());
    // `m_popup` is a QPointer, so it becomes null once the popup is deleted, and TemplatesOpen and
    // CloseTemplates then treat it as closed.
    m_popup = popup;
    connect(popup, &TemplatePopup::Chosen, this, [this](const QString &pathTemplate) {
        emit TemplateChosen(pathTemplate);
        // After the click that closed the popup has finished with its button.
        QTimer::singleShot(0, m_field,
                           [field = m_field] { field->setFocus(Qt::PopupFocusReason); });
    });
    // On Escape the focus returns at once, because no click is still in progress.
    connect(popup, &TemplatePopup::Escaped, this,
            [this] { m_field->setFocus(Qt::PopupFocusReason); });
    popup->Open();
}

void OutputPathRow::CloseTemplates()
{
    // The pointer check skips a popup already deleted.
    if (m_popup)
        m_popup->close();
}

} // namespace tuk::ui
