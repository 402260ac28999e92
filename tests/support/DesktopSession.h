// The environment of a desktop session whose user's home is a temporary folder: the program's
// settings, caches and runtime files land there, nothing of the real user's is read or written.
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <utility>

namespace tuk::test {

// The system environment with HOME and the XDG folders moved under `home`, none of the user's
// buses and no Wayland, Qt on X. The caller names the X display and, for a window, gives it a
// session bus of its own (PrivateBus). The sanitizers stay on for the program;
// strict string checks misfire on libxkbcommon-x11, which strndup()s length-bounded,
// unterminated X replies, and the X libraries' own leaks are suppressed.
inline QProcessEnvironment desktopSession(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const auto &[name, folder] :
         {std::pair {"XDG_CONFIG_HOME", "/.config"}, std::pair {"XDG_DATA_HOME", "/.local/share"},
          std::pair {"XDG_CACHE_HOME", "/.cache"}, std::pair {"XDG_STATE_HOME", "/.local/state"},
          std::pair {"XDG_RUNTIME_DIR", "/runtime"}})
        environment.insert(QString::fromLatin1(name), home + QString::fromLatin1(folder));
    environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS"))
                           + QStringLiteral(":strict_string_checks=0"));
    environment.insert(
        QStringLiteral("LSAN_OPTIONS"),
        QStringLiteral("suppressions=" TUK_SOURCE_DIR "/tests/window_process/xcb-lsan.supp"));
    return environment;
}

} // namespace tuk::test
