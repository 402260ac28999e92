// The members of each record of the settings file, in file order: the only list of them, used to
// write the file and to read it.
#pragma once

#include "storage/AppState.h"
#include "storage/ConfigEnvelope.h"
#include "storage/JsonFields.h"

namespace tuk::settingsFields {

// Keys of the nested records of the state, which a reader reports when given as JSON null.
inline constexpr char WindowKey[] = "Window";
inline constexpr char SettingsKey[] = "Settings";
inline constexpr char StatisticsKey[] = "Statistics";

const json::Fields<WindowSettings> &window();
const json::Fields<AppSettings> &settings();
const json::Fields<StatisticsSettings> &statistics();
const json::Fields<AppState> &state();
const json::Fields<ConfigEnvelope> &envelope();

} // namespace tuk::settingsFields
