// What core operations need from the user settings: the output-path variables and the LUT files.
#pragma once

#include "core/PathSettings.h"
#include "storage/AppSettings.h"

namespace tuk {

PathVariables PathVariablesFrom(const AppSettings &settings);
LutFiles LutFilesFrom(const AppSettings &settings);

} // namespace tuk
