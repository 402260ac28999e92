// Control characters shown as escapes on the terminal.
#include "cli/TerminalText.h"

#include <QStringList>

#include <algorithm>

namespace tuk::cli {

namespace {

bool isControl(char16_t c)
{
    // C0 is below 0x20, DEL is 0x7F and C1 is 0x80–0x9F. Everything above, including surrogates,
    // is not a control character here.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString TerminalText(const QString &text)
{
    // When nothing needs escaping, the input is returned as it is.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return isControl(c.unicode()); }))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\x1B':
            shown += QStringLiteral("\\e");
            break;
        case u'\n':
            shown += QStringLiteral("\\n");
            break;
        case u'\r':
            shown += QStringLiteral("\\r");
            break;
        case u'\t':
            shown += QStringLiteral("\\t");
            break;
        default:
            // Control characters without a named escape become \x and two hex digits, for example
            // 0x07 becomes "\x07" and DEL becomes "\x7f".
            if (isControl(c.unicode()))
                shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
    }
    return shown;
}

QString TerminalLines(const QString &text)
{
    // Splitting on \n keeps the line breaks, but each line is still escaped, so "a\r\nb" gives the
    // line "a\r" shown as a, backslash, r.
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = TerminalText(line);
    return lines.join(u'\n');
}

} // namespace tuk::cli
