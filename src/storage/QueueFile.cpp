// The task list file: its JSON form and its sealed, locked reads and writes.
#include "storage/QueueFile.h"

#include "platform/DurableFile.h"
#include "platform/FileLock.h"
#include "platform/TukError.h"
#include "storage/JsonFields.h"
#include "storage/SealedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

#include <charconv>
#include <limits>
#include <string_view>

namespace tuk {

namespace {

using namespace json;

// The list lives in this file inside the constructor's directory, and the lock file beside it is
// taken by both Load and Write.
const QString queueFileName = QStringLiteral("queue.json");
const QString lockFileName = QStringLiteral("queue.lock");
// Decode accepts only this version, so a file with any other Schema value is treated as damaged.
constexpr int schema = 1;
// Ten thousand tasks take a few megabytes; far more is damage, not a list to read into memory.
constexpr qint64 maxQueueBytes = 256 * 1024 * 1024;

// Numbers are read from their text (the payload is parsed with every number kept as written), so
// doubles come back bit for bit and decimals keep their scale.
std::string_view numberText(const rapidjson::Value &v, const char *key)
{
    // Because numbers are parsed as strings, every JSON number arrives here as its original text;
    // true, null, an object or an array fails.
    if (!v.IsString())
        throw TypeError(QCoreApplication::translate("QueueFile", "成员“%1”应为数字")
                            .arg(QString::fromUtf8(key)));
    return {v.GetString(), v.GetStringLength()};
}

// Parses an integer from its kept text and checks it against [low, high], which default to the
// whole range of Int.
template<typename Int>
Int integer(const rapidjson::Value &v, const char *key, Int low = std::numeric_limits<Int>::min(),
            Int high = std::numeric_limits<Int>::max())
{
    const std::string_view text = numberText(v, key);
    std::int64_t value = 0;
    // from_chars reads into 64 bits first, so a value too large for int is caught by the range
    // check rather than wrapped: "3000000000" for an int member fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover characters fail too: "12.0" and "1e3" stop before the dot or exponent, and "+5"
    // fails at once because from_chars takes no plus sign.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw TypeError(QCoreApplication::translate("QueueFile", "成员“%1”超出范围")
                            .arg(QString::fromUtf8(key)));
    // The range check above makes this conversion lossless.
    return Int(value);
}

// Reads the members of `object` through an index of the table's keys: a task has dozens of
// members and a list ten thousand tasks.
template<typename Record>
void readIndexed(const rapidjson::Value &object, const char *name, const Fields<Record> &fields,
                 Record &record)
{
    requireObject(object, name);
    // The index is built on the first call for each Record type and kept for the process. It holds
    // pointers into the table passed then, so every call for one type must pass the same static
    // table, as each table function in this file returns.
    static const QHash<QByteArray, const Field<Record> *> index = [&fields] {
        QHash<QByteArray, const Field<Record> *> keys;
        for (const Field<Record> &f : fields)
            keys.insert(QByteArray(f.Key), &f);
        return keys;
    }();
    // Nothing read here needs kept number texts or null-record reports, because these codecs take
    // the raw text straight from the member value.
    const ReadContext context;
    // Walks the object's members rather than the table, one hash lookup each; unknown keys are
    // skipped, and a key given twice is read twice, so the later value wins.
    for (const auto &m : object.GetObject()) {
        // fromRawData wraps the name without copying it, so the lookup copies no name per member.
        const auto found = index.constFind(
            QByteArray::fromRawData(m.name.GetString(), qsizetype(m.name.GetStringLength())));
        if (found != index.cend())
            (*found)->Read(m.value, context, record);
    }
}

// These are the codecs for the queue payload: each reads its number from the kept text rather than
// through RapidJSON's number types.
struct Int
{
    static void write(PrettyWriter &w, int v) { w.Int(v); }
    static int read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        return integer<int>(v, key);
    }
};

struct Long
{
    static void write(PrettyWriter &w, std::int64_t v) { w.Int64(v); }
    static std::int64_t read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        return integer<std::int64_t>(v, key);
    }
};

// from_chars with no format accepts both fixed and scientific forms, so the shortest text written
// by writeDouble reads back to the same bits; trailing characters fail as for integers.
struct Real
{
    static void write(PrettyWriter &w, double v) { writeDouble(w, v); }
    static double read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        const std::string_view text = numberText(v, key);
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            throw TypeError(QCoreApplication::translate("QueueFile", "成员“%1”应为数字")
                                .arg(QString::fromUtf8(key)));
        return value;
    }
};

// A Decimal goes out as its own text, written raw as a JSON number, and comes back through
// Decimal::parse from the kept text, so the digits written are the digits read.
struct Exact
{
    static void write(PrettyWriter &w, const Decimal &v) { writeRawNumber(w, v.toString()); }
    static Decimal read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        const std::optional<Decimal> value = Decimal::parse(
            QString::fromLatin1(numberText(v, key).data(), qsizetype(numberText(v, key).size())));
        if (!value)
            throw TypeError(QCoreApplication::translate("QueueFile", "成员“%1”应为数字")
                                .arg(QString::fromUtf8(key)));
        return *value;
    }
};

// An enumeration by its stored number; `Last` is its highest member.
template<typename Enum, Enum Last>
struct Member
{
    // Written as its underlying number, not its name; it is read back only when that number lies
    // between 0 and Last.
    static void write(PrettyWriter &w, Enum v) { w.Int(static_cast<int>(v)); }
    static Enum read(const rapidjson::Value &v, const ReadContext &, const char *key)
    {
        // For example, a Preset stored as a number above that of ShareSmall fails with the
        // out-of-range message instead of producing a member with no name.
        return static_cast<Enum>(integer<int>(v, key, 0, static_cast<int>(Last)));
    }
};

// Members of one audio track; the table is a function-local static, so readIndexed's index can
// keep pointing into it for the whole run.
const Fields<AudioTrackInfo> &audioTrackFields()
{
    using A = AudioTrackInfo;
    static const Fields<A> fields {
        field<Text>("Codec", &A::Codec),
        field<Long>("BitRate", &A::BitRate),
        field<Int>("Channels", &A::Channels),
        field<Real>("Duration", &A::Duration),
    };
    return fields;
}

// A list of tracks as a JSON array of objects, each read and written through the track table.
struct AudioTracks
{
    static void write(PrettyWriter &w, const QList<AudioTrackInfo> &tracks)
    {
        w.StartArray();
        for (const AudioTrackInfo &track : tracks)
            writeObject(w, track, audioTrackFields());
        w.EndArray();
    }
    static QList<AudioTrackInfo> read(const rapidjson::Value &v, const ReadContext &,
                                      const char *key)
    {
        // Only an array is accepted; an empty array gives an empty list.
        if (!v.IsArray())
            throw TypeError(QCoreApplication::translate("QueueFile", "成员“%1”应为数组")
                                .arg(QString::fromUtf8(key)));
        QList<AudioTrackInfo> tracks;
        for (const rapidjson::Value &item : v.GetArray()) {
            AudioTrackInfo track;
            // Each element must itself be an object; the array's key names it in the message.
            readIndexed(item, key, audioTrackFields(), track);
            tracks.append(std::move(track));
        }
        return tracks;
    }
};

// Free-form tag pairs as one JSON object whose member names are the tag keys.
struct Tags
{
    static void write(PrettyWriter &w, const QMap<QString, QString> &tags)
    {
        w.StartObject();
        // QMap iterates in key order, so the tags are written sorted by key.
        for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
            const QByteArray key = it.key().toUtf8();
            w.Key(key.constData(), rapidjson::SizeType(key.size()));
            writeString(w, it.value());
        }
        w.EndObject();
    }
    static QMap<QString, QString> read(const rapidjson::Value &v, const ReadContext &,
                                       const char *key)
    {
        requireObject(v, key);
        QMap<QString, QString> tags;
        // A JSON object with a repeated name yields one entry, because QMap::insert lets the later
        // value replace the earlier.
        for (const auto &m : v.GetObject())
            tags.insert(QString::fromUtf8(m.name.GetString(), m.name.GetStringLength()),
                        stringOrNull(m.value, key));
        return tags;
    }
};

// The path is the task's own (source facts) or its output's (output facts); it is written only
// where it differs from that.
const Fields<MediaInfo> &mediaInfoFields()
{
    using M = MediaInfo;
    static const Fields<M> fields {
        field<Flag>("HasVideo", &M::HasVideo),
        field<Int>("AudioCount", &M::AudioCount),
        field<Int>("Width", &M::Width),
        field<Int>("Height", &M::Height),
        field<Real>("Duration", &M::Duration),
        field<Real>("Fps", &M::Fps),
        field<Text>("PixelFormat", &M::PixelFormat),
        field<Int>("MaxChannels", &M::MaxChannels),
        field<Text>("Primaries", &M::Primaries),
        field<Text>("Transfer", &M::Transfer),
        field<Text>("Matrix", &M::Matrix),
        field<Text>("Range", &M::Range),
        field<Real>("SampleAspect", &M::SampleAspect),
        field<Int>("Rotation", &M::Rotation),
        field<AudioTracks>("AudioTracks", &M::AudioTracks),
        field<Text>("VideoEncoding", &M::VideoEncoding),
        field<Tags>("Tags", &M::Tags),
    };
    return fields;
}

// Writes the facts, or null when there are none. The Path member is left out when it equals the
// owning path, since readInfo restores it from there.
void writeInfo(PrettyWriter &w, const std::optional<MediaInfo> &info, const QString &ownPath)
{
    if (!info) {
        w.Null();
        return;
    }
    w.StartObject();
    if (info->Path != ownPath) {
        w.Key("Path");
        writeString(w, info->Path);
    }
    // These are the same members, in the same order, as writeObject would write; they are written
    // inline so the optional Path key can sit in the same object.
    for (const Field<MediaInfo> &f : mediaInfoFields()) {
        w.Key(f.Key);
        f.Write(w, *info);
    }
    w.EndObject();
}

// Absent and null both mean no facts, so a task saved without them loads with an empty optional.
std::optional<MediaInfo> readInfo(const rapidjson::Value *v, const char *key,
                                  const QString &ownPath)
{
    if (!v || v->IsNull())
        return std::nullopt;
    MediaInfo info;
    // This default path is replaced below only when the file names a Path; the table has no Path
    // row, so readIndexed leaves it alone.
    info.Path = ownPath;
    readIndexed(*v, key, mediaInfoFields(), info);
    // A Path given as null yields a null path rather than the owning one.
    if (const rapidjson::Value *path = member(*v, "Path"))
        info.Path = stringOrNull(*path, "Path");
    return info;
}

// These are all the export options of a task. Enumerations are stored by number and bounded by
// their highest member, so changing an enumeration's numbering changes what stored files mean.
const Fields<EncodeOptions> &optionFields()
{
    using O = EncodeOptions;
    static const Fields<O> fields {
        field<Text>("UserPresetId", &O::UserPresetId),
        field<Flag>("Video", &O::Video),
        field<Flag>("Audio", &O::Audio),
        field<Member<Preset, Preset::ShareSmall>>("Preset", &O::Preset),
        field<Member<Engine, Engine::Cpu>>("Engine", &O::Engine),
        field<Member<VideoCodec, VideoCodec::H265>>("Codec", &O::Codec),
        field<Exact>("Quality", &O::Quality),
        field<Exact>("LastBitrate", &O::LastBitrate),
        field<Exact>("LastCrf", &O::LastCrf),
        field<Flag>("CustomBitrate", &O::CustomBitrate),
        field<Flag>("CustomCrf", &O::CustomCrf),
        field<Flag>("HeightMode", &O::HeightMode),
        field<Int>("Size", &O::Size),
        field<Exact>("FrameRate", &O::FrameRate),
        field<Exact>("LastCustomFrameRate", &O::LastCustomFrameRate),
        field<Flag>("CustomFrameRate", &O::CustomFrameRate),
        field<Flag>("NoUpscale", &O::NoUpscale),
        field<Flag>("Other", &O::Other),
        field<Member<VideoTransform, VideoTransform::MirrorHorizontal>>("Transform", &O::Transform),
        field<Flag>("LoadLut1", &O::LoadLut1),
        field<Flag>("LoadLut2", &O::LoadLut2),
        field<Int>("Lut1Strength", &O::Lut1Strength),
        field<Int>("Lut2Strength", &O::Lut2Strength),
        field<Member<AudioMode, AudioMode::Custom>>("AudioMode", &O::AudioMode),
        field<Member<AudioCodec, AudioCodec::Mp3>>("CustomAudioCodec", &O::CustomAudioCodec),
        field<Exact>("CustomAudioBitrate", &O::CustomAudioBitrate),
        field<Text>("OutputTemplate", &O::OutputTemplate),
        field<Flag>("Overwrite", &O::Overwrite),
        field<Flag>("ReplaceSource", &O::ReplaceSource),
        field<Flag>("CheckFrames", &O::CheckFrames),
        field<Flag>("HdrToSdr", &O::HdrToSdr),
    };
    return fields;
}

// The task's own members; Options, Info and OutputInfo are written separately by encodeTasks
// because they need an index or the owning path.
const Fields<MediaJobRecord> &taskFields()
{
    using R = MediaJobRecord;
    static const Fields<R> fields {
        field<Text>("Path", &R::Path),
        field<Text>("LastOutput", &R::LastOutput),
        field<Text>("LogPath", &R::LogPath),
        field<Text>("Error", &R::Error),
        field<Long>("OutputBytes", &R::OutputBytes),
        field<Long>("SourceBytes", &R::SourceBytes),
        field<Flag>("Completed", &R::Completed),
        field<Flag>("SourceReplaced", &R::SourceReplaced),
        field<Flag>("Skipped", &R::Skipped),
        field<Member<TaskPhase, TaskPhase::Stopped>>("Phase", &R::Phase),
    };
    return fields;
}

// Every decoding failure reaches the caller as a data error carrying one fixed prefix before the
// reason.
TukError damaged(const QString &reason)
{
    return TukError::data(QCoreApplication::translate("QueueFile", "任务列表无法解析：") + reason);
}

} // namespace

// The directory is made absolute and cleaned once, so both file paths are built from one
// normalised folder; "data/./x/" becomes an absolute path ending in "/data/x".
QueueFile::QueueFile(const QString &directory)
    : m_directory(QDir::cleanPath(QDir(directory).absolutePath()))
{ }

QString QueueFile::FilePath() const
{
    return m_directory + u'/' + queueFileName;
}

QString QueueFile::LockFilePath() const
{
    return m_directory + u'/' + lockFileName;
}

namespace {

// `taskAt(i)` is the i-th of `count` tasks.
template<typename TaskAt>
QByteArray encodeTasks(qsizetype count, const TaskAt &taskAt)
{
    // Tasks added together share their options: each distinct set is written once.
    QList<const EncodeOptions *> distinct;
    // optionIndex[t] is the position in `distinct` of task t's options; `distinct` holds pointers
    // into the tasks, which stay valid while the caller's list does.
    QList<int> optionIndex;
    optionIndex.reserve(count);
    for (qsizetype t = 0; t < count; ++t) {
        const MediaJobRecord &task = taskAt(t);
        int index = -1;
        // Only the last eight distinct sets are compared, which keeps the cost linear. With
        // options A, then nine other sets, then A again, A is not among the last eight and is
        // written a second time.
        for (int i = int(distinct.size()) - 1; i >= 0 && i >= int(distinct.size()) - 8; --i)
            if (*distinct[i] == task.Options) {
                index = i;
                break;
            }
        if (index < 0) {
            index = int(distinct.size());
            distinct.append(&task.Options);
        }
        optionIndex.append(index);
    }

    rapidjson::StringBuffer buffer;
    PrettyWriter w(buffer);
    // A zero indent keeps the pretty writer's line breaks but drops leading spaces; the text is
    // compressed before it is stored.
    w.SetIndent(' ', 0);
    w.StartObject();
    w.Key("Schema");
    w.Int(schema);
    w.Key("Options");
    w.StartArray();
    for (const EncodeOptions *options : distinct)
        writeObject(w, *options, optionFields());
    w.EndArray();
    w.Key("Tasks");
    w.StartArray();
    for (qsizetype i = 0; i < count; ++i) {
        const MediaJobRecord &task = taskAt(i);
        w.StartObject();
        for (const Field<MediaJobRecord> &f : taskFields()) {
            w.Key(f.Key);
            f.Write(w, task);
        }
        // The index into the Options array takes the place of the options themselves.
        w.Key("Options");
        w.Int(optionIndex[i]);
        // These are facts about the source, whose path defaults to the task's Path; output facts
        // default to LastOutput.
        w.Key("Info");
        writeInfo(w, task.Info, task.Path);
        w.Key("OutputInfo");
        writeInfo(w, task.OutputInfo, task.LastOutput);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return bytesOf(buffer);
}

} // namespace

// Both overloads share encodeTasks through an accessor: one indexes values and the other
// dereferences shared pointers, which therefore must not be null.
QByteArray QueueFile::Encode(const QList<MediaJobRecord> &tasks)
{
    return encodeTasks(tasks.size(),
                       [&tasks](qsizetype i) -> const MediaJobRecord & { return tasks[i]; });
}

QByteArray QueueFile::Encode(const QList<std::shared_ptr<const MediaJobRecord>> &tasks)
{
    return encodeTasks(tasks.size(),
                       [&tasks](qsizetype i) -> const MediaJobRecord & { return *tasks[i]; });
}

QList<MediaJobRecord> QueueFile::Decode(const QByteArray &payload)
{
    rapidjson::Document document;
    // Numbers are kept as their texts for the exact codecs above, and iterative parsing avoids
    // deep recursion on heavily nested input.
    document.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(
        payload.constData(), static_cast<size_t>(payload.size()));
    // A syntax error is reported with the parser's text and byte offset.
    if (document.HasParseError())
        throw damaged(parseErrorText(document));
    try {
        requireObject(document, "Queue");
        const rapidjson::Value *version = member(document, "Schema");
        // A missing Schema and any other number are both refused; a Schema that is not an integer
        // text throws TypeError, which the catch below turns into the same damaged error.
        if (!version || integer<int>(*version, "Schema") != schema)
            throw damaged(QCoreApplication::translate("QueueFile", "格式版本不受支持"));
        const rapidjson::Value *options = member(document, "Options");
        const rapidjson::Value *tasks = member(document, "Tasks");
        // Both arrays are required, though either may be empty.
        if (!options || !options->IsArray() || !tasks || !tasks->IsArray())
            throw damaged(QCoreApplication::translate("QueueFile", "缺少任务或参数"));

        // Options are read in file order, so a task's index picks the same set that encodeTasks
        // counted.
        QList<EncodeOptions> distinct;
        for (const rapidjson::Value &item : options->GetArray()) {
            EncodeOptions read;
            readIndexed(item, "Options", optionFields(), read);
            distinct.append(std::move(read));
        }
        QList<MediaJobRecord> records;
        // Any task that fails stops the whole decode, so no partial list is returned.
        records.reserve(tasks->Size());
        for (const rapidjson::Value &item : tasks->GetArray()) {
            MediaJobRecord record;
            readIndexed(item, "Tasks", taskFields(), record);
            // A task with an empty or null Path rejects the whole file.
            if (record.Path.isEmpty())
                throw damaged(QCoreApplication::translate("QueueFile", "任务缺少源文件路径"));
            const rapidjson::Value *index = member(item, "Options");
            if (!index)
                throw damaged(QCoreApplication::translate("QueueFile", "缺少任务或参数"));
            // The bound 0 to size−1 makes value() always hit; with no options at all, the upper
            // bound is −1, so any index fails.
            record.Options
                = distinct.value(integer<int>(*index, "Options", 0, int(distinct.size()) - 1));
            // Info is read only after Path and LastOutput, since those supply the default paths of
            // the facts.
            record.Info = readInfo(member(item, "Info"), "Info", record.Path);
            record.OutputInfo
                = readInfo(member(item, "OutputInfo"), "OutputInfo", record.LastOutput);
            records.append(std::move(record));
        }
        return records;
    } catch (const TypeError &e) {
        throw damaged(e.message());
    }
}

// The payload is compressed inside the envelope: tasks of one folder repeat most of their text,
// and a list of ten thousand shrinks from megabytes, which every save would have to flush, to a
// few hundred kilobytes.
QList<MediaJobRecord> QueueFile::Read(const QString &file) const
{
    // The envelope is read through SealedFile with the size bound; its payload is the qCompress
    // output written by Write.
    const QByteArray compressed = SealedFile(FilePath(), maxQueueBytes).Read(file).Payload;
    const QByteArray payload = qUncompress(compressed);
    // qUncompress gives an empty array for data it cannot expand; an empty payload could not be a
    // list either, since Decode needs an object.
    if (payload.isEmpty())
        throw damaged(QCoreApplication::translate("QueueFile", "压缩数据无效"));
    return Decode(payload);
}

QueueFile::Loaded QueueFile::Load() const
{
    // Uses the same size bound as Write; the backup path and the moves aside come from this
    // object.
    const SealedFile sealed(FilePath(), maxQueueBytes);
    try {
        // Held until the function returns, across reading, recovery and moving files aside; it is
        // the same lock that Write takes.
        const FileLock lock = FileLock::acquire(LockFilePath());
        const bool present = DurableFile::exists(FilePath());
        // When neither file exists, the result is an empty list with no message.
        if (!present && !DurableFile::exists(sealed.BackupPath()))
            return {};
        std::exception_ptr first;
        if (present) {
            try {
                // A readable main file ends the load here with no message.
                return {Read(FilePath()), {}};
            } catch (const TukError &) {
                first = std::current_exception();
            }
        }
        // The damaged file goes aside first: the next save would otherwise make it the backup
        // and drop the last good one.
        const QString aside = present ? sealed.MoveAside() : QString();
        try {
            // The backup passes through the same envelope, decompression and decode checks as the
            // main file.
            QList<MediaJobRecord> restored = Read(sealed.BackupPath());
            // The restored list is written back at once as the main file under a fresh envelope,
            // so the next load reads it directly.
            ConfigEnvelope envelope = ConfigEnvelope::createNew();
            sealed.Write(envelope, qCompress(Encode(restored), 1));
            return {std::move(restored),
                    QCoreApplication::translate(
                        "QueueFile", "任务列表文件已损坏，已从上一次备份恢复。损坏的文件已另存为：")
                        + QDir::toNativeSeparators(aside)};
        } catch (const TukError &) { }
        // Neither is usable: the list starts empty, and the backup goes aside as well, since the
        // next save would replace it.
        const QString backupAside = DurableFile::exists(sealed.BackupPath())
            ? SealedFile(sealed.BackupPath(), maxQueueBytes).MoveAside()
            : QString();
        // When the main file was missing, the message names the backup's new place instead.
        return {{},
                QCoreApplication::translate("QueueFile",
                                            "任务列表文件已损坏且没有可用的备份，任务列表从空开始。"
                                            "损坏的文件已另存为：")
                    + QDir::toNativeSeparators(present ? aside : backupAside)};
    } catch (const TukError &e) {
        // A TukError not handled above, from the lock, a move aside or the rewrite, still yields
        // an empty list with a message naming the list file, so it does not escape Load.
        return {{},
                QCoreApplication::translate("QueueFile",
                                            "无法读取任务列表文件：%1（%2），任务列表从空开始。")
                    .arg(QDir::toNativeSeparators(FilePath()), e.message())};
    }
}

void QueueFile::Save(const QList<MediaJobRecord> &tasks) const
{
    Write(Encode(tasks));
}

void QueueFile::Save(const QList<std::shared_ptr<const MediaJobRecord>> &tasks) const
{
    Write(Encode(tasks));
}

void QueueFile::Write(const QByteArray &encoded) const
{
    // Compressed at level 1, the fastest, before the lock is taken, so the lock is held only for
    // the write itself.
    const QByteArray payload = qCompress(encoded, 1);
    const FileLock lock = FileLock::acquire(LockFilePath());
    // Each save is sealed in a new envelope.
    ConfigEnvelope envelope = ConfigEnvelope::createNew();
    SealedFile(FilePath(), maxQueueBytes).Write(envelope, payload);
}

} // namespace tuk
