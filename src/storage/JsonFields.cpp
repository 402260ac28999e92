// The codecs of the member tables that need more than one call.
#include "storage/JsonFields.h"

#include "storage/DateTimeText.h"

namespace tuk {

// Writes the round-trip text, which the dateTime reader parses back to the same value; an unset
// time goes out as the zero date.
void json::Date::write(PrettyWriter &w, const QDateTime &v)
{
    writeString(w, DateTimeText::toRoundTrip(v));
}

double json::ExactDouble::read(const rapidjson::Value &v, const ReadContext &context,
                               const char *key)
{
    // This is read first, so a member that is not a number fails even when its text is kept; it is
    // the result whenever no usable text exists.
    const double approximate = number(v, key);
    const rapidjson::Value *raw
        = context.Numbers && context.Numbers->IsObject() ? member(*context.Numbers, key) : nullptr;
    if (!raw || !raw->IsString())
        return approximate;
    bool ok = false;
    const double exact
        = QByteArray(raw->GetString(), qsizetype(raw->GetStringLength())).toDouble(&ok);
    return ok ? exact : approximate;
}

} // namespace tuk
