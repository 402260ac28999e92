// The property every JSON reader of a stored file keeps: any bytes give a value, nothing, or
// json::TypeError; a value that was read writes out to JSON that reads back as the same value.
#pragma once

#include "FuzzSupport.h"

#include "storage/JsonSupport.h"

#include <optional>

namespace tuk::fuzz {

// `read` turns bytes into a std::optional of the value, `write` the value into bytes; `what`
// names the value in a broken property's report.
template<typename Read, typename Write>
void requireJsonRoundTrip(const QByteArray &input, Read read, Write write, const char *what)
{
    decltype(read(input)) value;
    try {
        value = read(input);
    } catch (const json::TypeError &) {
        return;
    }
    if (!value)
        return;
    const QByteArray written = write(*value);
    decltype(read(input)) again;
    try {
        again = read(written);
    } catch (const json::TypeError &error) {
        fail(what,
             QStringLiteral("written value does not read back: ") + error.message() + u' '
                 + QString::fromUtf8(written));
    }
    require(again.has_value() && *again == *value, what, QString::fromUtf8(written));
}

} // namespace tuk::fuzz
