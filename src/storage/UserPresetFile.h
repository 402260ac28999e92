// A user preset as stored in its JSON file: optional sections, each value optional, so a preset
// can carry only part of the export parameters.
#pragma once

#include "core/Decimal.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tuk {

struct UserVideoPreset
{
    std::optional<bool> Enabled;
    // Enumeration member names, for example "ArchiveHigh", "Gpu", "H265".
    std::optional<QString> Profile;
    std::optional<QString> Engine;
    std::optional<QString> Codec;
    std::optional<Decimal> Quality;
    std::optional<Decimal> LastBitrate;
    std::optional<Decimal> LastCrf;
    std::optional<bool> CustomBitrate;
    std::optional<bool> CustomCrf;
    std::optional<bool> HeightMode;
    std::optional<std::int32_t> Size;
    std::optional<Decimal> FrameRate;
    std::optional<Decimal> LastCustomFrameRate;
    std::optional<bool> CustomFrameRate;
    std::optional<bool> NoUpscale;
    // 0 outside the target-quality mode.
    std::optional<Decimal> TargetSsim;
    std::optional<Decimal> LastTargetSsim;
    std::optional<std::int32_t> MinSaving;

    bool operator==(const UserVideoPreset &) const = default;
};

struct UserAudioPreset
{
    std::optional<bool> Enabled;
    std::optional<QString> Mode;
    std::optional<QString> CustomCodec;
    std::optional<Decimal> CustomBitrate;

    bool operator==(const UserAudioPreset &) const = default;
};

struct UserOtherPreset
{
    std::optional<bool> Enabled;
    std::optional<QString> Transform;
    std::optional<bool> LoadLut1;
    std::optional<bool> LoadLut2;
    std::optional<std::int32_t> Lut1Strength;
    std::optional<std::int32_t> Lut2Strength;
    std::optional<bool> HdrToSdr;
    std::optional<bool> KeepSubtitles;

    bool operator==(const UserOtherPreset &) const = default;
};

struct UserPathPreset
{
    std::optional<QString> Template;

    bool operator==(const UserPathPreset &) const = default;
};

struct UserPresetSections
{
    std::optional<UserVideoPreset> Video;
    std::optional<UserAudioPreset> Audio;
    std::optional<UserOtherPreset> Other;
    std::optional<UserPathPreset> Path;
    std::optional<bool> Overwrite;
    std::optional<bool> ReplaceSource;
    std::optional<bool> CheckFrames;

    bool operator==(const UserPresetSections &) const = default;
};

struct UserPresetFile
{
    std::int32_t Schema = 1;
    // Shown in the preset chooser; null when the file gave none.
    QString Name;
    std::optional<UserPresetSections> Sections;

    bool operator==(const UserPresetFile &) const = default;

    // Compact UTF-8 JSON, every member written (absent values as null), decimals in their
    // stored form.
    QByteArray toJson() const;
    // Reads a preset file: member names in any letter case, comments and trailing commas
    // allowed. Empty when the file holds JSON null; throws json::TypeError for a syntax error
    // or a value of the wrong JSON type.
    static std::optional<UserPresetFile> fromJson(const QByteArray &bytes);
};

// A preset read from or written to disk; its full path is its identity.
struct LoadedUserPreset
{
    QString Path;
    UserPresetFile Value;

    bool operator==(const LoadedUserPreset &) const = default;
};

} // namespace tuk
