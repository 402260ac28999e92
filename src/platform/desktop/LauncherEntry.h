// Progress on the program's launcher icon (task manager, dock): the Unity LauncherEntry signal
// that KDE Plasma and GNOME docks honour, for the installed desktop entry.
#pragma once

namespace tuk::LauncherEntry {

// `progress` 0…1 shown while `visible`; `count` tasks left, shown while positive.
void Update(double progress, bool visible, int count);

} // namespace tuk::LauncherEntry
