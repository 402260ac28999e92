// Helpers for the storage tests: a settings directory in a temporary folder and ways to read
// and forge settings files.
#pragma once

#include "storage/AppStateJson.h"
#include "storage/ConfigEnvelope.h"
#include "storage/UsageStore.h"

#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tuk::test {

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The envelope of a settings file as written.
inline ConfigEnvelope envelopeOf(const QString &path)
{
    return *ConfigEnvelope::fromJson(readBytes(path));
}

// The payload JSON text inside a settings file.
inline QByteArray payloadOf(const QString &path)
{
    return QByteArray::fromBase64(envelopeOf(path).Data.toLatin1());
}

inline AppState stateOf(const QString &path)
{
    return *AppStateJson::read(payloadOf(path)).State;
}

// A settings file holding `payload` with a correct checksum and the given header.
inline QByteArray forgeFile(const QByteArray &payload, const ConfigEnvelope &header)
{
    ConfigEnvelope envelope = header;
    envelope.Data = QString::fromLatin1(payload.toBase64());
    envelope.Sha2 = UsageStore::Hash(envelope.Data);
    return envelope.toJson();
}

inline QByteArray forgeFile(const QByteArray &payload)
{
    return forgeFile(payload, ConfigEnvelope::createNew());
}

// Names of the entries of a directory starting with `prefix`.
inline QStringList entriesStartingWith(const QString &directory, const QString &prefix)
{
    return QDir(directory).entryList({prefix + QStringLiteral("*")},
                                     QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A temporary settings directory.
class StoreDirectory
{
public:
    StoreDirectory() { EXPECT_TRUE(m_temp.isValid()); }
    QString path() const { return m_temp.path() + QStringLiteral("/data"); }
    QString file() const { return path() + QStringLiteral("/AppSetting.Json"); }
    QString backup() const { return file() + QStringLiteral(".bak"); }
    QString root() const { return m_temp.path(); }

private:
    QTemporaryDir m_temp;
};

} // namespace tuk::test
