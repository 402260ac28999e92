// The output bar's path row: "输出路径", the output-path field with the resolved-path text and
// the template button inside its right end, and the folder button. It shows values and reports
// what the user did; the window applies the edits.
#pragma once

#include "app/OutputBarView.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace tuk::ui {

class GlyphButton;
class TemplatePopup;

// The text box itself: Enter and losing the focus ask for the display-form rewrite; the
// resolved path and the template button sit inside its right end.
class OutputPathField : public QLineEdit
{
    Q_OBJECT

public:
    explicit OutputPathField(QWidget *parent = nullptr);

    QLabel *Resolved() const { return m_resolved; }
    GlyphButton *TemplateButton() const { return m_templates; }
    void ShowPreview(const PathPreview &preview);

signals:
    void NormalizeRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceInnerParts();
    bool ShowToolTip(QEvent *event, QWidget *widget);

    QLabel *m_resolved;
    GlyphButton *m_templates;
    PathPreview m_preview;
};

class OutputPathRow : public QWidget
{
    Q_OBJECT

public:
    explicit OutputPathRow(QWidget *parent = nullptr);

    OutputPathField *Field() const { return m_field; }
    GlyphButton *FolderButton() const { return m_folder; }

    // Pushes the selection's path; emits no text change.
    void ShowField(const PathFieldView &view);
    void ShowPreview(const PathPreview &preview) { m_field->ShowPreview(preview); }

    bool TemplatesOpen() const { return m_popup && m_popup->isVisible(); }
    void OpenTemplates(const QList<TemplateChoiceView> &choices);
    void CloseTemplates();

signals:
    // The user changed the text (typed, pasted, or the display-form rewrite).
    void TextEdited(const QString &text);
    void NormalizeRequested();
    void TemplatesRequested();
    void TemplateChosen(const QString &pathTemplate);
    void FolderRequested();

private:
    OutputPathField *m_field;
    GlyphButton *m_folder;
    QPointer<QWidget> m_popup;
    bool m_showing = false;
};

} // namespace tuk::ui
