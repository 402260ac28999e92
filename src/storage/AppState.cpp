// Defaults of a new persistent state.
#include "storage/AppState.h"

#include "storage/DateTimeText.h"
#include "storage/UsageStore.h"

namespace tuk {

AppState::AppState()
    : FirstRun(DateTimeText::now())
    , LastRun(DateTimeText::now())
    , GUID(UsageStore::CreateInstallId())
{ }

} // namespace tuk
