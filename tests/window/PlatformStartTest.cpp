// The program where no window system can be opened: one line on stderr that
// names each platform Qt tried, why it failed and what helps; status 1.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "vcl/qt/PlatformStart.h"

namespace {

// Checks the failure message at two levels. The first table passes invented settings and plugin
// states straight to PlatformFailureLine, so its rows do not depend on the displays or plugins of
// the machine. The second starts the real program as a child process in a controlled environment
// and checks its exit status and both output streams. Both tables end their expected lines with
// kHelp, save for what a row adds after it, so a change to the advice is made once here.
const std::string kHelp =
    "set WAYLAND_DISPLAY or DISPLAY to a running display, or choose a platform with -platform or QT_QPA_PLATFORM";

struct LineCase {
  const char* name;
  // In the order of the trials, which is also the order in the line. The flag is false where the
  // plugin is missing: {"wayland", false} expects "Qt's Wayland plugin is not installed", while
  // {"wayland", true} expects a reason drawn from the settings.
  std::vector<TPlatformTry> tried;
  TPlatformSettings settings;
  // The whole line without its newline; PlatformFailureLine returns none.
  std::string line;
};

class FailureLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FailureLineTest, NamesWhatWasTriedAndWhatHelps) {
  const LineCase& c = GetParam();
  // The installed plugins are the same for each row but show up only in the one with the misspelt
  // name, so the other rows also check that the list is left out. WaylandPluginMissing expects
  // "not installed" although the list holds wayland: the flag in tried decides, not the list.
  EXPECT_EQ(PlatformFailureLine("shadix", c.tried, "xcb, offscreen, wayland", c.settings), c.line);
}

// Stands for -platform, QT_QPA_PLATFORM, XDG_SESSION_TYPE, WAYLAND_DISPLAY, XDG_RUNTIME_DIR,
// DISPLAY and -display, in that order; an empty string means not given. All are strings passed on
// by position, so two swapped arguments would still compile and only change the reason expected.
TPlatformSettings Settings(std::string commandLine, std::string qpa, std::string session, std::string wayland,
                           std::string runtimeDir, std::string display, std::string displayOption = "") {
  return {commandLine, qpa, session, wayland, runtimeDir, display, displayOption};
}

// The rows also pin which cause wins. In CommandLineList both WAYLAND_DISPLAY and XDG_RUNTIME_DIR
// are empty and only the first is reported; NoRuntimeFolder, with wayland-0 set, reports the
// second. There too "wayland-egl;xcb:nograb" is split at the semicolon and ":nograb" is dropped to
// match the tried name xcb, so both platforms are put down to -platform and not to the "offscreen"
// of the variable.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureLineTest,
    ::testing::Values(
        // A Wayland session without Qt's Wayland plugin and without X.
        LineCase{"WaylandPluginMissing",
                 {{"wayland", false}, {"xcb", true}},
                 Settings("", "", "wayland", "wayland-0", "/run/user/1000", ""),
                 "shadix: no window system could be opened: tried wayland (set by XDG_SESSION_TYPE=wayland; Qt's "
                 "Wayland plugin is not installed), xcb (Qt's default; DISPLAY is not set); install qt6-wayland for "
                 "Wayland, " + kHelp},
        LineCase{"NoCompositor",
                 {{"wayland", true}},
                 Settings("", "wayland", "", "wayland-9", "/run/user/1000", ":0"),
                 "shadix: no window system could be opened: tried wayland (set by QT_QPA_PLATFORM; no compositor at "
                 "WAYLAND_DISPLAY=wayland-9); " + kHelp},
        // A socket given as a path needs no runtime folder.
        LineCase{"WaylandDisplayAsPath",
                 {{"wayland", true}},
                 Settings("", "wayland", "", "/tmp/w-1", "", ""),
                 "shadix: no window system could be opened: tried wayland (set by QT_QPA_PLATFORM; no compositor at "
                 "WAYLAND_DISPLAY=/tmp/w-1); " + kHelp},
        LineCase{"NoRuntimeFolder",
                 {{"wayland", true}},
                 Settings("", "wayland", "", "wayland-0", "", ""),
                 "shadix: no window system could be opened: tried wayland (set by QT_QPA_PLATFORM; XDG_RUNTIME_DIR is "
                 "not set); " + kHelp},
        // -platform wins over the variable; a list entry may carry arguments.
        LineCase{"CommandLineList",
                 {{"wayland-egl", true}, {"xcb", true}},
                 Settings("wayland-egl;xcb:nograb", "offscreen", "", "", "/run/user/1000", ":7"),
                 "shadix: no window system could be opened: tried wayland-egl (set by -platform; WAYLAND_DISPLAY is "
                 "not set), xcb (set by -platform; cannot connect to DISPLAY=:7); " + kHelp},
        // -display wins over DISPLAY, as Qt takes them.
        LineCase{"DisplayOption",
                 {{"xcb", true}},
                 Settings("xcb", "", "", "", "", ":7", ":999"),
                 "shadix: no window system could be opened: tried xcb (set by -platform; cannot connect to the "
                 "display :999 given by -display); " + kHelp},
        // What the user gave is quoted as an error line quotes words.
        LineCase{"DisplayWithATerminalEscape",
                 {{"xcb", true}},
                 Settings("", "", "", "", "", ":7\x1b[2J\nshadix: fine"),
                 "shadix: no window system could be opened: tried xcb (Qt's default; cannot connect to "
                 "DISPLAY=:7\\x1b[2J\\nshadix: fine); " + kHelp},
        LineCase{"X11Session",
                 {{"xcb", true}},
                 Settings("", "", "x11", "", "", ""),
                 "shadix: no window system could be opened: tried xcb (set by XDG_SESSION_TYPE=x11; DISPLAY is not "
                 "set); " + kHelp},
        LineCase{"UnknownNameListsTheInstalledOnes",
                 {{"wayalnd", false}, {"vnc", true}},
                 Settings("", "wayalnd;vnc", "", "", "", ""),
                 "shadix: no window system could be opened: tried wayalnd (set by QT_QPA_PLATFORM; no such platform "
                 "plugin), vnc (set by QT_QPA_PLATFORM; it did not start); " + kHelp +
                     " (installed: xcb, offscreen, wayland)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The real program, started with settings that make each platform fail.
struct ProgramCase {
  const char* name;
  // Applied after the test's own settings, so a row can override them.
  std::vector<std::pair<const char*, const char*>> env;  // "" value: unset
  std::string line;
  // The line goes on with the plugins Qt has, which depend on the machine.
  bool thenInstalledPlugins = false;
  // Comes last, so a row that gives arguments must spell out thenInstalledPlugins as well.
  QStringList arguments = {};
};

class NoWindowSystemTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(NoWindowSystemTest, SaysSoInOneLineAndExitsWithStatus1) {
  QTemporaryDir runtimeDir;  // empty: no compositor's socket in it
  ASSERT_TRUE(runtimeDir.isValid());
  // The rest of the environment is inherited; only what could steer the choice of platform or the
  // display is taken out, so a developer's running desktop cannot make the program succeed.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Qt ignores XDG_SESSION_TYPE=wayland on some desktops, by their names.
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
                           "XDG_SESSION_DESKTOP", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR"})
    env.remove(name);
  // Must come before the row's own variables: WaylandWithoutRuntimeFolder removes this one again.
  env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
  for (const auto& [name, value] : GetParam().env) {
    if (*value)
      env.insert(name, value);
    else
      env.remove(name);
  }
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(SHADIX_PROGRAM, GetParam().arguments);
  // Also false when the program could not be started. It has to stop the test, since the exit
  // status and output below mean nothing until the process has ended.
  ASSERT_TRUE(program.waitForFinished(60000));
  // A crash is told apart here, because the exit code is only valid after a normal exit.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  const std::string err = QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
  const std::string& line = GetParam().line;
  // For UnknownPlatform the expected text stops at "(installed: ", so only that many characters
  // are compared. If stderr is shorter, substr returns what there is and the comparison fails with
  // the full output shown.
  if (GetParam().thenInstalledPlugins)
    EXPECT_EQ(err.substr(0, line.size()), line) << err;
  else
    EXPECT_EQ(err, line + "\n");
  // Needed for the prefix comparison above, which would not notice further lines, such as messages
  // from Qt itself, after the expected one.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

// These rows rely on no X server answering at displays 65000 to 65002. The numbers differ so that
// the line shows which one was used: with DISPLAY=:65000 and --display=:65002, it must name
// :65002. In WaylandSessionThenX, shadix-test-none is looked up in the empty runtime folder, so
// wayland fails first and xcb then fails for want of DISPLAY.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoWindowSystemTest,
    ::testing::Values(
        ProgramCase{"WaylandWithoutCompositor",
                    {{"QT_QPA_PLATFORM", "wayland"}},
                    "shadix: no window system could be opened: tried wayland (set by QT_QPA_PLATFORM; WAYLAND_DISPLAY "
                    "is not set); " + kHelp},
        // The Wayland library's own complaint about the folder stays off
        // stderr.
        ProgramCase{"WaylandWithoutRuntimeFolder",
                    {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", ""}},
                    "shadix: no window system could be opened: tried wayland (set by QT_QPA_PLATFORM; "
                    "XDG_RUNTIME_DIR is not set); " + kHelp},
        // A Wayland session whose compositor is gone, and no X: Qt falls
        // back to X.
        ProgramCase{"WaylandSessionThenX",
                    {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "shadix-test-none"}},
                    "shadix: no window system could be opened: tried wayland (set by XDG_SESSION_TYPE=wayland; no "
                    "compositor at WAYLAND_DISPLAY=shadix-test-none), xcb (Qt's default; DISPLAY is not set); " + kHelp},
        ProgramCase{"NoDisplayAtAll", {}, "shadix: no window system could be opened: tried xcb (Qt's default; "
                    "DISPLAY is not set); " + kHelp},
        ProgramCase{"AbsentXDisplay",
                    {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":65000"}},
                    "shadix: no window system could be opened: tried xcb (set by QT_QPA_PLATFORM; cannot connect to "
                    "DISPLAY=:65000); " + kHelp},
        // The display given on the command line, in each way it can be
        // written, is the one Qt tried.
        ProgramCase{"DisplayGiven",
                    {{"QT_QPA_PLATFORM", "xcb"}},
                    "shadix: no window system could be opened: tried xcb (set by QT_QPA_PLATFORM; cannot connect to "
                    "the display :65001 given by -display); " + kHelp,
                    false,
                    {"-display", ":65001"}},
        ProgramCase{"DisplayGivenOverTheVariable",
                    {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":65000"}},
                    "shadix: no window system could be opened: tried xcb (set by QT_QPA_PLATFORM; cannot connect to "
                    "the display :65002 given by -display); " + kHelp,
                    false,
                    {"--display=:65002"}},
        ProgramCase{"UnknownPlatform",
                    {{"QT_QPA_PLATFORM", "nosuch"}},
                    "shadix: no window system could be opened: tried nosuch (set by QT_QPA_PLATFORM; no such platform "
                    "plugin); " + kHelp + " (installed: ",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
