// The member tables of the settings file: every member a record writes is read back into the
// record, and every member the reader knows is written.
#include "StorageTestSupport.h"

#include "storage/DateTimeText.h"
#include "storage/SettingsFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

using namespace tuk;

namespace {

using ReadThenWrite = std::function<QByteArray(const QByteArray &)>;

// Follows the keys one by one; a missing key or a value that is not an object gives an undefined
// value rather than failing.
QJsonValue valueAt(QJsonValue value, const QStringList &path)
{
    for (const QString &key : path)
        value = value.toObject().value(key);
    return value;
}

// QJsonObject values are copies, so each level on the path is rebuilt and inserted back into its
// parent; a missing level becomes a new object holding just the new value.
QJsonObject withValueAt(QJsonObject object, const QStringList &path, const QJsonValue &value)
{
    if (path.size() == 1) {
        object.insert(path.first(), value);
        return object;
    }
    const QJsonObject inner = object.value(path.first()).toObject();
    object.insert(path.first(), withValueAt(inner, path.mid(1), value));
    return object;
}

// Paths of the members that are not objects, in file order.
void collectLeaves(const QJsonObject &object, const QStringList &prefix, QList<QStringList> &out)
{
    // Arrays, nulls and plain values all count as leaves; only objects are entered.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QStringList path = prefix + QStringList {it.key()};
        if (it.value().isObject())
            collectLeaves(it.value().toObject(), path, out);
        else
            out.append(path);
    }
}

// A value of the same kind that no default has: dates stay dates.
QJsonValue changed(const QJsonValue &value)
{
    // A bool flips and a number gains 1 (0 becomes 1); a null or an array has an empty toString(),
    // so it becomes the suffix alone.
    if (value.isBool())
        return !value.toBool();
    if (value.isDouble())
        return value.toDouble() + 1;
    if (value.isString() && DateTimeText::parse(value.toString()))
        return QStringLiteral("2001-02-03T04:05:06+01:00");
    return value.toString() + QStringLiteral("变更");
}

// Each member of `written` changed on its own, read and written again, keeps its new value.
void ExpectEveryMemberRoundTrips(const QByteArray &written, const ReadThenWrite &readThenWrite,
                                 const char *record)
{
    // An empty object means `written` did not parse as a JSON object; the test stops, because
    // there would be no members to check.
    const QJsonObject original = QJsonDocument::fromJson(written).object();
    ASSERT_FALSE(original.isEmpty()) << record;
    QList<QStringList> leaves;
    collectLeaves(original, {}, leaves);
    for (const QStringList &path : leaves) {
        const QJsonValue value = changed(valueAt(original, path));
        const QByteArray input
            = QJsonDocument(withValueAt(original, path, value)).toJson(QJsonDocument::Compact);
        // When the read fails, readThenWrite returns an empty array; it parses to an empty object,
        // so the EXPECT below fails and names the member.
        const QJsonObject output = QJsonDocument::fromJson(readThenWrite(input)).object();
        EXPECT_EQ(valueAt(output, path), value)
            << record << " member " << path.join(u'.').toStdString() << " was not read back";
    }
}

// Field keys are Latin-1 C strings, so they are turned into QString before they are compared with
// the keys in the file.
template<typename Record>
QStringList keysOf(const json::Fields<Record> &fields)
{
    QStringList keys;
    for (const json::Field<Record> &f : fields)
        keys.append(QString::fromLatin1(f.Key));
    return keys;
}

QStringList keysIn(const QByteArray &written, const QStringList &path = {})
{
    const QJsonDocument document = QJsonDocument::fromJson(written);
    const QJsonObject object
        = path.isEmpty() ? document.object() : valueAt(document.object(), path).toObject();
    // QJsonObject sorts its keys; the file's order is checked by the record tests.
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

} // namespace

TEST(SettingsFields, EveryWrittenMemberOfTheStateIsReadBack)
{
    // Every member of a default AppState is changed on its own, read back through
    // AppStateJson::read, written again and checked.
    ExpectEveryMemberRoundTrips(
        AppStateJson::write(AppState {}),
        [](const QByteArray &json) {
            const AppStateJson::Result read = AppStateJson::read(json);
            return read.State ? AppStateJson::write(*read.State) : QByteArray();
        },
        "AppState");
}

TEST(SettingsFields, EveryWrittenMemberOfTheEnvelopeIsReadBack)
{
    ExpectEveryMemberRoundTrips(
        ConfigEnvelope::createNew().toJson(),
        [](const QByteArray &json) {
            const std::optional<ConfigEnvelope> read = ConfigEnvelope::fromJson(json);
            return read ? read->toJson() : QByteArray();
        },
        "ConfigEnvelope");
}

TEST(SettingsFields, EveryMemberTheReaderKnowsIsWritten)
{
    namespace f = settingsFields;
    const QByteArray state = AppStateJson::write(AppState {});
    // The top-level keys and those of each nested object are compared as sorted lists with the
    // reader's field tables, so a member that is written but has no field, or a field that is
    // never written, shows up here.
    EXPECT_EQ(keysIn(state), sorted(keysOf(f::state())));
    EXPECT_EQ(keysIn(state, {QString::fromLatin1(f::WindowKey)}), sorted(keysOf(f::window())));
    EXPECT_EQ(keysIn(state, {QString::fromLatin1(f::SettingsKey)}), sorted(keysOf(f::settings())));
    EXPECT_EQ(keysIn(state, {QString::fromLatin1(f::StatisticsKey)}),
              sorted(keysOf(f::statistics())));
    EXPECT_EQ(keysIn(ConfigEnvelope::createNew().toJson()), sorted(keysOf(f::envelope())));
}
