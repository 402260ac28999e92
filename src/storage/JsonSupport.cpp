// Typed JSON member access and number printing shared by the storage records.
#include "storage/JsonSupport.h"

#include "storage/DateTimeText.h"

#include <rapidjson/error/error.h>

#include <charconv>
#include <cstring>
#include <strings.h>

#include <QCoreApplication>

namespace tuk::json {

namespace {

QString quoted(const char *name)
{
    // Wraps the member name in Chinese-style curly quotes for the user's message, so the key Codec
    // shows as “Codec”.
    return QStringLiteral("“") + QString::fromUtf8(name) + QStringLiteral("”");
}

// Throws a TypeError whose text is translated when it is thrown; callers mark `expected` with
// QT_TRANSLATE_NOOP in the same "JsonSupport" context, so the translate lookup here finds the
// translated word.
[[noreturn]] void wrongType(const char *name, const char *expected)
{
    throw TypeError(QCoreApplication::translate("JsonSupport", "成员") + quoted(name)
                    + QCoreApplication::translate("JsonSupport", "应为")
                    + QCoreApplication::translate("JsonSupport", expected));
}

} // namespace

QString parseErrorText(const rapidjson::ParseResult &result)
{
    QString text;
    // Several RapidJSON codes share one text, and any code not listed gets the generic syntax
    // message; every text gets the byte offset appended after the switch.
    switch (result.Code()) {
    case rapidjson::kParseErrorDocumentEmpty:
        text = QCoreApplication::translate("JsonSupport", "内容为空");
        break;
    case rapidjson::kParseErrorDocumentRootNotSingular:
        text = QCoreApplication::translate("JsonSupport", "根值之后还有多余内容");
        break;
    case rapidjson::kParseErrorValueInvalid:
        text = QCoreApplication::translate("JsonSupport", "无效的值");
        break;
    case rapidjson::kParseErrorObjectMissName:
        text = QCoreApplication::translate("JsonSupport", "缺少成员名称");
        break;
    case rapidjson::kParseErrorObjectMissColon:
        text = QCoreApplication::translate("JsonSupport", "成员名称后缺少冒号");
        break;
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
        text = QCoreApplication::translate("JsonSupport", "对象成员后缺少逗号或右花括号");
        break;
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
        text = QCoreApplication::translate("JsonSupport", "数组元素后缺少逗号或右方括号");
        break;
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
    case rapidjson::kParseErrorStringEscapeInvalid:
        text = QCoreApplication::translate("JsonSupport", "字符串中的转义无效");
        break;
    case rapidjson::kParseErrorStringMissQuotationMark:
        text = QCoreApplication::translate("JsonSupport", "字符串缺少结束引号");
        break;
    case rapidjson::kParseErrorStringInvalidEncoding:
        text = QCoreApplication::translate("JsonSupport", "字符串不是有效的 UTF-8");
        break;
    case rapidjson::kParseErrorNumberTooBig:
    case rapidjson::kParseErrorNumberMissFraction:
    case rapidjson::kParseErrorNumberMissExponent:
        text = QCoreApplication::translate("JsonSupport", "数字无效");
        break;
    default:
        text = QCoreApplication::translate("JsonSupport", "JSON 语法错误");
        break;
    }
    return text + QCoreApplication::translate("JsonSupport", "（位置 %1）").arg(result.Offset());
}

const rapidjson::Value *member(const rapidjson::Value &object, const char *name)
{
    // FindMember compares names exactly, so "codec" does not find "Codec".
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

const rapidjson::Value *memberIgnoringCase(const rapidjson::Value &object, const char *name)
{
    const rapidjson::Value *found = nullptr;
    const size_t length = std::strlen(name);
    // The length check comes first so that strncasecmp, which stops after `length` bytes, cannot
    // match a longer name by its prefix; the loop does not stop at a match, so a later duplicate
    // wins.
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
        if (it->name.GetStringLength() == length
            && ::strncasecmp(it->name.GetString(), name, length) == 0)
            found = &it->value;
    }
    return found;
}

QString stringOrNull(const rapidjson::Value &value, const char *name)
{
    // JSON null becomes a null QString, which writeString turns back into null.
    if (value.IsNull())
        return QString();
    if (!value.IsString())
        wrongType(name, QT_TRANSLATE_NOOP("JsonSupport", "文本"));
    QString text = QString::fromUtf8(value.GetString(), value.GetStringLength());
    // An empty JSON string stays distinct from null.
    return text.isNull() ? QStringLiteral("") : text;
}

bool boolean(const rapidjson::Value &value, const char *name)
{
    // Numbers such as 0 or 1 are not accepted for a flag.
    if (!value.IsBool())
        wrongType(name, QT_TRANSLATE_NOOP("JsonSupport", "true 或 false"));
    return value.GetBool();
}

std::int32_t int32(const rapidjson::Value &value, const char *name)
{
    // IsInt is false for integers outside 32 bits and for numbers written with a fraction or
    // exponent, so 2147483648 and 1.0 both fail.
    if (!value.IsInt())
        wrongType(name, QT_TRANSLATE_NOOP("JsonSupport", "32 位整数"));
    return value.GetInt();
}

std::int64_t int64(const rapidjson::Value &value, const char *name)
{
    // The same rule applies for 64 bits, so an unsigned value above the int64 maximum fails.
    if (!value.IsInt64())
        wrongType(name, QT_TRANSLATE_NOOP("JsonSupport", "64 位整数"));
    return value.GetInt64();
}

double number(const rapidjson::Value &value, const char *name)
{
    if (!value.IsNumber())
        wrongType(name, QT_TRANSLATE_NOOP("JsonSupport", "数字"));
    // GetDouble converts an integer member as well, so 3 reads as 3.0.
    return value.GetDouble();
}

QDateTime dateTime(const rapidjson::Value &value, const char *name)
{
    // A non-string and a text the parser rejects fail with the same message.
    if (!value.IsString())
        wrongType(name, QT_TRANSLATE_NOOP("JsonSupport", "日期时间文本"));
    const auto parsed
        = DateTimeText::parse(QString::fromUtf8(value.GetString(), value.GetStringLength()));
    if (!parsed)
        wrongType(name, QT_TRANSLATE_NOOP("JsonSupport", "日期时间文本"));
    return *parsed;
}

void requireObject(const rapidjson::Value &value, const char *name)
{
    if (!value.IsObject())
        wrongType(name, QT_TRANSLATE_NOOP("JsonSupport", "对象"));
}

QByteArray shortestDouble(double value)
{
    // Without a format argument, to_chars picks the shortest text that reads back exactly: 0.1
    // gives "0.1" and 1e21 gives "1e+21". The longest such text is far under 64 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, result.ptr - buffer);
}

} // namespace tuk::json
