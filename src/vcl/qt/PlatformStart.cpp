#include "vcl/qt/PlatformStart.h"

#include <unistd.h>

#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/QuotedText.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether a ';'-separated list names the platform (an entry may carry
// ":arguments" after its name).
bool ListHas(const std::string& list, const std::string& name) {
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string entry = list.substr(start, end - start);
    if (entry.substr(0, entry.find(':')) == name) return true;
    start = end + 1;
  }
  return false;
}

bool IsWayland(const std::string& name) { return name.rfind("wayland", 0) == 0; }

// Which setting made Qt try the platform, by Qt's order of precedence.
std::string ChosenBy(const std::string& name, const TPlatformSettings& s) {
  if (!s.commandLine.empty()) return ListHas(s.commandLine, name) ? "set by -platform" : "Qt's default";
  if (!s.qpaPlatform.empty()) return ListHas(s.qpaPlatform, name) ? "set by QT_QPA_PLATFORM" : "Qt's default";
  if (s.sessionType == "wayland" && IsWayland(name)) return "set by XDG_SESSION_TYPE=wayland";
  if (s.sessionType == "x11" && name == "xcb") return "set by XDG_SESSION_TYPE=x11";
  return "Qt's default";
}

std::string WhyNot(const TPlatformTry& tried, const TPlatformSettings& s) {
  if (!tried.found) return IsWayland(tried.name) ? "Qt's Wayland plugin is not installed" : "no such platform plugin";
  if (IsWayland(tried.name)) {
    // A display name that is not a path is a socket in XDG_RUNTIME_DIR.
    if (s.waylandDisplay.rfind('/', 0) != 0 && s.runtimeDir.empty()) return "XDG_RUNTIME_DIR is not set";
    if (s.waylandDisplay.empty()) return "WAYLAND_DISPLAY is not set";
    return "no compositor at WAYLAND_DISPLAY=" + Escaped(s.waylandDisplay);
  }
  if (tried.name == "xcb") {
    // Qt takes -display over DISPLAY.
    if (!s.displayOption.empty())
      return "cannot connect to the display " + Escaped(s.displayOption) + " given by -display";
    return s.x11Display.empty() ? "DISPLAY is not set" : "cannot connect to DISPLAY=" + Escaped(s.x11Display);
  }
  return "it did not start";
}

// --- while Qt starts ---------------------------------------------------------

// Qt's messages while it connects to the window system, held back until it
// either runs (they go on as usual) or fails (they are read for the line).
struct TStartMessage {
  QtMsgType type;
  std::string category;
  QString text;
};
std::vector<TStartMessage> gStartMessages;
QtMessageHandler gOutsideHandler = nullptr;
std::string gProgram = "shadix";
TPlatformSettings gSettings;

// What the libraries under Qt write straight to stderr meanwhile (the
// Wayland client library's "XDG_RUNTIME_DIR is invalid", for one) goes to a
// temporary file, passed on too once Qt runs.
class TStderrHold {
 public:
  TStderrHold() {
    std::fflush(stderr);
    FFile = std::tmpfile();
    if (!FFile) return;
    FSaved = dup(STDERR_FILENO);
    if (FSaved < 0 || dup2(fileno(FFile), STDERR_FILENO) < 0) Restore(false);
  }
  ~TStderrHold() { Restore(true); }
  void Restore(bool passOn) {
    if (!FFile) return;
    std::fflush(stderr);
    if (FSaved >= 0) {
      dup2(FSaved, STDERR_FILENO);
      close(FSaved);
      FSaved = -1;
    }
    if (passOn) {
      std::rewind(FFile);
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, FFile)) > 0) std::fwrite(buffer, 1, n, stderr);
      std::fflush(stderr);
    }
    std::fclose(FFile);
    FFile = nullptr;
  }

 private:
  std::FILE* FFile = nullptr;
  int FSaved = -1;
};
TStderrHold* gStderrHold = nullptr;

// The plugins Qt names in its messages, in order: "Could not find the Qt
// platform plugin "X"" (none installed) or "Could not load the Qt platform
// plugin "X" ... even though it was found".
std::vector<TPlatformTry> TriedPlatforms() {
  static const QRegularExpression plugin(QStringLiteral("Qt platform plugin \"([^\"]*)\""));
  std::vector<TPlatformTry> tried;
  for (const TStartMessage& m : gStartMessages) {
    const QRegularExpressionMatch match = plugin.match(m.text);
    if (!match.hasMatch()) continue;
    const std::string name = match.captured(1).toStdString();
    bool seen = false;
    for (const TPlatformTry& t : tried) seen = seen || t.name == name;
    if (!seen) tried.push_back({name, !m.text.startsWith(QStringLiteral("Could not find"))});
  }
  return tried;
}

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    gStartMessages.push_back({type, context.category ? context.category : "", text});
    return;
  }
  static const QRegularExpression availableList(QStringLiteral("Available platform plugins are: ([^\\n]*[^.\\n])"));
  const std::string available = availableList.match(text).captured(1).toStdString();
  const std::string line = PlatformFailureLine(gProgram, TriedPlatforms(), available, gSettings);
  if (gStderrHold) gStderrHold->Restore(false);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  // Qt is half started: leave at once, without running its clean-up.
  std::_Exit(1);
}

}  // namespace

TPlatformSettings TPlatformSettings::Current(int argc, char** argv) {
  TPlatformSettings s;
  for (int i = 1; i + 1 < argc; ++i) {
    if (!std::strcmp(argv[i], "-platform") || !std::strcmp(argv[i], "--platform")) s.commandLine = argv[i + 1];
    if (!std::strcmp(argv[i], "-display") || !std::strcmp(argv[i], "--display")) s.displayOption = argv[i + 1];
  }
  s.qpaPlatform = Env("QT_QPA_PLATFORM");
  s.sessionType = Env("XDG_SESSION_TYPE");
  s.waylandDisplay = Env("WAYLAND_DISPLAY");
  s.runtimeDir = Env("XDG_RUNTIME_DIR");
  s.x11Display = Env("DISPLAY");
  return s;
}

std::string PlatformFailureLine(const std::string& program, const std::vector<TPlatformTry>& tried,
                                const std::string& available, const TPlatformSettings& settings) {
  std::string line = program + ": no window system could be opened";
  bool waylandMissing = false, unknownName = false;
  for (std::size_t i = 0; i < tried.size(); ++i) {
    const TPlatformTry& t = tried[i];
    line += (i == 0 ? ": tried " : ", ") + t.name + " (" + ChosenBy(t.name, settings) + "; " + WhyNot(t, settings) + ")";
    waylandMissing = waylandMissing || (!t.found && IsWayland(t.name));
    unknownName = unknownName || (!t.found && !IsWayland(t.name));
  }
  line += "; ";
  if (waylandMissing) line += "install qt6-wayland for Wayland, ";
  line += "set WAYLAND_DISPLAY or DISPLAY to a running display, or choose a platform with -platform or QT_QPA_PLATFORM";
  if (unknownName && !available.empty()) line += " (installed: " + available + ")";
  return line;
}

std::unique_ptr<QApplication> StartQApplication(int& argc, char** argv) {
  if (argc > 0 && argv[0] && *argv[0]) {
    gProgram = argv[0];
    gProgram = gProgram.substr(gProgram.rfind('/') + 1);
  }
  gSettings = TPlatformSettings::Current(argc, argv);
  gOutsideHandler = qInstallMessageHandler(HoldStartMessage);
  std::unique_ptr<QApplication> app;
  {
    TStderrHold hold;
    gStderrHold = &hold;
    app = std::make_unique<QApplication>(argc, argv);
    gStderrHold = nullptr;
  }
  qInstallMessageHandler(gOutsideHandler);
  for (const TStartMessage& m : gStartMessages) {
    const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
    if (gOutsideHandler)
      gOutsideHandler(m.type, context, m.text);
    else
      std::fprintf(stderr, "%s\n", m.text.toLocal8Bit().constData());
  }
  gStartMessages.clear();
  return app;
}
