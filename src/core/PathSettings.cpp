// Filling the known-folder variables from the platform.
#include "core/PathSettings.h"

#include "platform/KnownFolders.h"

namespace tuk {

PathVariables PathVariables::WithKnownFolders() const
{
    PathVariables copy = *this;
    copy.Documents = KnownFolders::documents();
    copy.Videos = KnownFolders::videos();
    return copy;
}

} // namespace tuk
