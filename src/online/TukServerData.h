// The update and notice service's answer, and how its JSON text is interpreted.
#pragma once

#include "online/NormalizedVersion.h"

#include <QByteArray>
#include <QString>

#include <rapidjson/document.h>

#include <optional>

namespace tuk {

// One notice of the footer: its text and its link (the link may be anything the server sent;
// only an absolute http or https address is ever opened, see IsWebUrl).
struct ServerPush
{
    QString Text;
    QString Url;

    friend bool operator==(const ServerPush &, const ServerPush &) = default;
};

struct TukServerData
{
    // Present only when the server names a version above the running one.
    std::optional<NormalizedVersion> LatestVersion;
    QString UpdateMessage;
    // The update dialog opens by itself.
    bool ForceUpdate = false;
    ServerPush Push1;
    ServerPush Push2;

    bool HasUpdate() const { return LatestVersion.has_value(); }

    friend bool operator==(const TukServerData &, const TukServerData &) = default;
};

// The answer for the running version, or none when the text is not JSON, "state" is not true
// or "config" is not an object.
std::optional<TukServerData> LoadConfig4Json(const QByteArray &text,
                                             const NormalizedVersion &runningVersion);

// JSON true, or a string that reads as true in any letter case (surrounding white space
// allowed); everything else is false.
bool IsTrue(const rapidjson::Value &value);

// True for an absolute http or https address with a host; false for anything else.
bool IsWebUrl(const QString &text);

} // namespace tuk
