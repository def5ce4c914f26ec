// Starting Qt on a window system, and the one line that says why none could
// be opened.
//
// Qt picks its platform plugin from -platform, QT_QPA_PLATFORM or
// XDG_SESSION_TYPE (a list separated by ';' is tried in order) and falls
// back to its default, xcb.  When none starts, Qt lists its plugins over
// several lines and aborts; the program instead names each platform it
// tried, why that one failed and what helps, in one line, and exits with
// status 1.
#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

// One platform plugin Qt tried, in the order it tried them.
struct TPlatformTry {
  std::string name;   // "wayland", "xcb", ...
  bool found = true;  // false: Qt has no plugin of that name installed
};

// The settings that choose and reach a window system.  Empty is unset, as
// Qt takes it.
struct TPlatformSettings {
  std::string commandLine;     // -platform NAME
  std::string qpaPlatform;     // QT_QPA_PLATFORM
  std::string sessionType;     // XDG_SESSION_TYPE
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string runtimeDir;      // XDG_RUNTIME_DIR, where Wayland sockets are
  std::string x11Display;      // DISPLAY
  std::string displayOption;   // -display NAME, which Qt's X platform takes over DISPLAY
  static TPlatformSettings Current(int argc, char** argv);
};

// The line (without its newline) for a start where every platform failed.
// available: Qt's list of the plugins it has, ", " between names.
std::string PlatformFailureLine(const std::string& program, const std::vector<TPlatformTry>& tried,
                                const std::string& available, const TPlatformSettings& settings);

// Constructs the QApplication.  Where no platform can be opened, writes
// the line to stderr and ends the program with status 1.  Qt's messages
// while it starts are held back and passed on once it runs.
std::unique_ptr<QApplication> StartQApplication(int& argc, char** argv);
