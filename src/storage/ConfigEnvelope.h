// The outer record of the settings file: a header, the Base64 text of the state and its
// SHA-256 checksum.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tuk {

struct ConfigEnvelope
{
    QString Project;
    QString Version;
    QString Created;
    QString Data;
    QString Sha2;

    bool operator==(const ConfigEnvelope &) const = default;

    // The envelope of a file created now by this program, with no data yet.
    static ConfigEnvelope createNew();
    // Indented UTF-8 JSON, members in the file's order.
    QByteArray toJson() const;
    // Reads a file's JSON; members absent from it keep the values of a new envelope. Empty when
    // the JSON is null. Throws json::TypeError for syntax errors and wrongly typed members.
    static std::optional<ConfigEnvelope> fromJson(const QByteArray &bytes);
};

} // namespace tuk
