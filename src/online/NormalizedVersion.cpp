// Parsing and printing of four-part versions.
#include "online/NormalizedVersion.h"

#include <QStringList>

#include <limits>

namespace tuk {

QString NormalizedVersion::ToString(int count) const
{
    QStringList parts;
    // A count above four stops at four, and a count of 0 or less gives empty text; {1,10,0,3} with
    // 3 gives "1.10.0".
    for (int i = 0; i < count && i < int(Parts.size()); ++i)
        parts << QString::number(Parts[i]);
    return parts.join(QLatin1Char('.'));
}

namespace {

bool parsePart(QStringView text, int &value)
{
    if (text.isEmpty())
        return false;
    // The digits are summed in 64 bits so the range check can run before narrowing: "2147483648"
    // is refused rather than wrapped.
    qint64 number = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number = number * 10 + (c.unicode() - '0');
        if (number > std::numeric_limits<int>::max())
            return false;
    }
    value = int(number);
    return true;
}

} // namespace

bool TryVersion(QStringView text, NormalizedVersion &version)
{
    version = {};
    QStringView rest = text.trimmed();
    // Any number of leading "v" or "V" letters is dropped, so "vv1.2" also reads as 1.2.
    while (!rest.isEmpty()
           && (rest.front() == QLatin1Char('v') || rest.front() == QLatin1Char('V')))
        rest = rest.mid(1);
    const auto pieces = rest.split(QLatin1Char('.'));
    // A lone number such as "1" or five parts is refused; parts not given stay 0 from the default.
    if (pieces.size() < 2 || pieces.size() > 4)
        return false;
    NormalizedVersion parsed;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!parsePart(pieces[i], parsed.Parts[i]))
            return false;
    }
    // The result is written only after every part has parsed; on failure the version stays at the
    // zeros set at the top.
    version = parsed;
    return true;
}

} // namespace tuk
