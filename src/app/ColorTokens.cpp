// Colour tokens written into text.
#include "app/ColorTokens.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace tuk::tokens {

QString Hex(unsigned rgb)
{
    // Masks to 24 bits, pads to six hex digits and uppercases them: 0x0067C0 gives "#0067C0", and
    // 0xABC gives "#000ABC".
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QString Substitute(const QString &text, QStringList *unknown)
{
    static const QRegularExpression name(QStringLiteral("@([A-Za-z][A-Za-z0-9]*)"));
    QString out;
    out.reserve(text.size());
    // `from` marks the end of the last match, so the text between matches is copied unchanged.
    qsizetype from = 0;
    for (const QRegularExpressionMatch &match : name.globalMatch(text)) {
        out += QStringView(text).mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
        const QString key = match.captured(1);
        // A linear, case-sensitive search of the table. The pattern needs a letter first, so "@1"
        // is never treated as a token.
        const auto found
            = std::find_if(std::begin(Table), std::end(Table), [&key](const ColorToken &t) {
                  return QLatin1StringView(t.Name.data(), qsizetype(t.Name.size())) == key;
              });
        if (found == std::end(Table)) {
            if (unknown)
                unknown->append(key);
            // An unknown name is kept as written, at sign included.
            out += match.captured(0);
        } else {
            out += Hex(found->Rgb);
        }
    }
    // Copies the text after the last match, or the whole text when nothing matched.
    out += QStringView(text).mid(from);
    return out;
}

} // namespace tuk::tokens
