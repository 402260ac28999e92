// The self-test's look at the about and settings dialogs, opened from the toolbar.
#pragma once

#include <QCoroTask>

namespace tuk::selftest {

class SmokeRun;

class SmokeDialogs
{
public:
    explicit SmokeDialogs(SmokeRun &run);

    // Build date known, success count shown, avatar drawn; "native-about.png" and
    // "bundled-tools.txt".
    QCoro::Task<> CheckAboutAsync();
    // Default paths and both look-up tables offered; "native-settings.png".
    QCoro::Task<> CheckSettingsAsync();

private:
    SmokeRun &m_run;
};

} // namespace tuk::selftest
