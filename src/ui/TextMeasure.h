// A text's measurement kept until the text or its font changes. Layouts ask a widget for its
// size hints many times while the window is built, polished and shown, and shaping the text
// again for each answer was a large part of the start.
#pragma once

#include <QFont>
#include <QString>

namespace tuk::ui {

class TextMeasure
{
public:
    // `measure()` runs only when `text` or `font` differ from the last call's.
    template<typename Measure>
    int Get(const QString &text, const QFont &font, Measure measure)
    {
        if (!m_valid || text != m_text || font != m_font) {
            m_value = measure();
            m_text = text;
            m_font = font;
            m_valid = true;
        }
        return m_value;
    }

private:
    QString m_text;
    QFont m_font;
    int m_value = 0;
    bool m_valid = false;
};

} // namespace tuk::ui
