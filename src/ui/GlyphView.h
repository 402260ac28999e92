// A glyph on its own, drawn in the widget's text colour and centred in its square.
#pragma once

#include <QWidget>

namespace tuk::ui {

class GlyphView : public QWidget
{
    Q_OBJECT

public:
    GlyphView(const QString &key, int size, QWidget *parent = nullptr);

    void SetKey(const QString &key);
    QString Key() const { return m_key; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
    int m_size;
};

} // namespace tuk::ui
