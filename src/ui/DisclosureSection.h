// A collapsible section of the parameters panel: a header with the section's switch check box,
// its help button and the fold toggle, above the section's content. A press on the header's
// blank area folds or unfolds it too.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace tuk::ui {

class GlyphView;
class SelectionCheckBox;

class DisclosureSection : public QFrame
{
    Q_OBJECT

public:
    DisclosureSection(SelectionCheckBox *sectionSwitch, QWidget *content, const QString &title,
                      const QString &help, bool last, QWidget *parent = nullptr);

    QPushButton *Fold() const { return m_fold; }
    bool Expanded() const;
    void SetExpanded(bool expanded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowFoldState();

    QString m_title;
    QWidget *m_header = nullptr;
    QWidget *m_content = nullptr;
    QPushButton *m_fold = nullptr;
    QLabel *m_foldText = nullptr;
    GlyphView *m_foldGlyph = nullptr;
};

} // namespace tuk::ui
