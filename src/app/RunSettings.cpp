// Settings to core inputs.
#include "app/RunSettings.h"

#include "platform/KnownFolders.h"

namespace tuk {

// Copies the five path settings and adds the platform's Documents and Videos folders, which are
// looked up on each call.
PathVariables PathVariablesFrom(const AppSettings &settings)
{
    PathVariables variables;
    variables.DefaultPath1 = settings.DefaultPath1;
    variables.DefaultPath2 = settings.DefaultPath2;
    variables.Custom1 = settings.Custom1;
    variables.Custom2 = settings.Custom2;
    variables.Custom3 = settings.Custom3;
    variables.Documents = KnownFolders::documents();
    variables.Videos = KnownFolders::videos();
    return variables;
}

// Braced in LutFiles' member order: Lut1 first, then Lut2.
LutFiles LutFilesFrom(const AppSettings &settings)
{
    return {settings.Lut1, settings.Lut2};
}

} // namespace tuk
