// The desktop's shell: files and web addresses opened with their default programs, and files
// shown selected in the file manager. Every operation returns once the program was started and
// throws TukError with a message for the user when nothing could be started. The opener
// (xdg-open) may still find no program for the file after it started: `failed`, when given, gets
// that message later, on the calling thread.
#pragma once

#include <QString>

#include <functional>

namespace tuk::DesktopShell {

using LaunchFailed = std::function<void(const QString &message)>;

// Opens the file with the program associated with its type. A missing file throws FileNotFound
// with "文件不存在或已经被移动：\n" + path.
void OpenExternalFile(const QString &path, const LaunchFailed &failed = {});

// Opens an absolute URL (a web address) with the default handler for its scheme.
void OpenUrl(const QString &url, const LaunchFailed &failed = {});

// Shows the file selected in the file manager, or opens its folder where no file manager can
// select it. A missing file throws as OpenExternalFile does.
void RevealFile(const QString &path, const LaunchFailed &failed = {});

// Opens a text file (an encode log) with the default handler for text.
void OpenTextFile(const QString &path, const LaunchFailed &failed = {});

} // namespace tuk::DesktopShell
