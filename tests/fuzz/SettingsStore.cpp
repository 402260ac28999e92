// The settings store on a real file in memory (/dev/shm when there is one). The first input
// byte is a digit whose bits choose: 1, a good backup lies beside the file; 2, the rest of the
// input (after the first line) is the state payload, wrapped in an envelope with a matching
// checksum, instead of the whole settings file. With a good backup the store always opens (a
// file of an unsupported format version excepted); whatever opened writes a file that opens
// again unchanged and without a notice.
#include "FuzzSupport.h"

#include "platform/TukError.h"
#include "storage/ConfigEnvelope.h"
#include "storage/UsageStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace tuk;

namespace {

std::unique_ptr<QTemporaryDir> scratch;
QByteArray goodFile;

QString memoryFolder()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                     : QDir::tempPath();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fuzz::fail("cannot write the test file", path);
}

QString settingsFile(const QString &folder)
{
    return folder + QStringLiteral("/AppSetting.Json");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    scratch = std::make_unique<QTemporaryDir>(memoryFolder()
                                              + QStringLiteral("/tukpress-fuzz-store-XXXXXX"));
    fuzz::require(scratch->isValid(), "scratch folder");
    const QString good = scratch->filePath(QStringLiteral("good"));
    {
        UsageStore store(good, QString());
        store.RegisterOpen();
    }
    QFile file(settingsFile(good));
    fuzz::require(file.open(QIODevice::ReadOnly), "good settings file");
    goodFile = file.readAll();
    std::atexit([] { scratch.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] & 3;
    const bool goodBackup = mode & 1;
    const bool wrapped = mode & 2;
    QByteArray rest = fuzz::bytes(data + 1, size - 1);
    if (rest.startsWith('\n'))
        rest.remove(0, 1);

    QByteArray fileBytes = rest;
    if (wrapped) {
        ConfigEnvelope envelope = ConfigEnvelope::createNew();
        envelope.Data = QString::fromLatin1(rest.toBase64());
        envelope.Sha2 = UsageStore::Hash(envelope.Data);
        fileBytes = envelope.toJson();
    }

    const QString folder = scratch->filePath(QStringLiteral("store"));
    QDir(folder).removeRecursively();
    fuzz::require(QDir().mkpath(folder), "store folder");
    writeFile(settingsFile(folder), fileBytes);
    if (goodBackup)
        writeFile(settingsFile(folder) + QStringLiteral(".bak"), goodFile);

    AppState changed;
    try {
        UsageStore store(folder, QString());
        store.Snapshot();
        store.RegisterOpen();
        changed = store.Snapshot();
    } catch (const TukError &error) {
        if (goodBackup && error.kind() != TukError::Kind::UnsupportedFormat)
            fuzz::fail("the store with a good backup did not open", error.message());
        return 0;
    }

    try {
        UsageStore again(folder, QString());
        fuzz::require(again.Notice().isEmpty(), "a written file opens without a notice",
                      again.Notice());
        fuzz::require(again.Snapshot() == changed, "a written file keeps the state");
    } catch (const TukError &error) {
        fuzz::fail("a written file opens again", error.message());
    }
    return 0;
}
