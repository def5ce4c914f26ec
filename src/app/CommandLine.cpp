#include "app/CommandLine.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <cerrno>
#include <cstdio>

#include "files/QuotedText.h"
#include "files/RegularFile.h"

namespace {

// Qt's own options, taken by QApplication: those with a value, then those
// without.  Named here so that the parser lets them through; the common
// ones are listed in --help.
const char* const kQtValueOptions[] = {"platform",      "platformpluginpath", "platformtheme", "plugin",
                                       "qwindowgeometry", "qwindowicon",      "qwindowtitle",  "qmljsdebugger",
                                       "session",       "display",            "name",          "geometry",
                                       "title",         "visual",             "style",         "stylesheet",
                                       "dialogs",       "fontengine",         "ncols",         "cmap"};
const char* const kQtFlagOptions[] = {"reverse", "nograb", "dograb", "sync", "widgetcount"};
// The common ones, shown in --help with their value's name.
struct TListedOption {
  const char* name;
  const char* value;
  const char* description;
};
const TListedOption kQtListed[] = {
    {"platform", "name", "Qt's window system plugin: wayland, xcb (X11 or XWayland), offscreen, ..."},
    {"style", "style", "Qt's widget style, as Fusion."},
    {"display", "display", "The X display to use (with xcb)."},
    {"geometry", "WxH+X+Y", "The window's size and place (with xcb)."},
    {"reverse", "", "Lay the window out right to left."},
};

const TListedOption* Listed(const char* name) {
  for (const TListedOption& listed : kQtListed)
    if (QLatin1String(listed.name) == QLatin1String(name)) return &listed;
  return nullptr;
}

QCommandLineOption QtOption(const char* name, bool takesValue) {
  const TListedOption* listed = Listed(name);
  QCommandLineOption option(QString::fromLatin1(name), QString::fromUtf8(listed ? listed->description : "Qt's option."),
                            takesValue ? QString::fromLatin1(listed ? listed->value : "value") : QString());
  if (!listed) option.setFlags(QCommandLineOption::HiddenFromHelp);
  return option;
}

void Print(FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

// The bytes of an argument, read as Latin-1.
std::string Bytes(const QString& argument) { return argument.toLatin1().toStdString(); }

bool IsQtValueOption(const QString& name) {
  for (const char* option : kQtValueOptions)
    if (name == QLatin1String(option)) return true;
  return false;
}

// The arguments as Qt takes them: "-name=value" of Qt's options with a
// value, which the parser accepts but Qt itself would pass over, as
// "-name" "value".
std::vector<std::string> QtArguments(int argc, char** argv) {
  std::vector<std::string> qt;
  bool valueNext = false, positionalOnly = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i == 0 || valueNext || positionalOnly || arg.size() < 2 || arg[0] != '-') {
      qt.push_back(arg);
      valueNext = false;
      continue;
    }
    if (arg == "--") positionalOnly = true;
    const size_t nameStart = arg[1] == '-' ? 2 : 1;
    const size_t eq = arg.find('=');
    const QString name = QString::fromLatin1(arg.substr(nameStart, eq == std::string::npos ? eq : eq - nameStart));
    if (!IsQtValueOption(name)) {
      qt.push_back(arg);
    } else if (eq == std::string::npos) {
      qt.push_back(arg);
      valueNext = true;
    } else {
      qt.push_back("-" + name.toStdString());
      qt.push_back(arg.substr(eq + 1));
    }
  }
  return qt;
}

}  // namespace

TCommandLineResult ReadCommandLine(int argc, char** argv) {
  // Each byte one character: a file name comes back byte for byte, whatever
  // its encoding (names are bytes on Linux), and options are ASCII.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLatin1(argv[i]);
  if (arguments.isEmpty()) arguments << QStringLiteral("shadix");

  QCommandLineParser parser;
  // Qt's options are written with one dash ("-platform xcb").
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral(
      "Paints colour gradients live under the pointer: hold the left button over the window and move.\n"
      "FILE, if given, is a drawing record (saved with Save Steps) or a picture to go on drawing on."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Show the version and exit."));
  parser.addOption(help);
  parser.addOption(version);
  for (const char* name : kQtValueOptions) parser.addOption(QtOption(name, true));
  for (const char* name : kQtFlagOptions) parser.addOption(QtOption(name, false));
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A drawing record or a picture to open."),
                               QStringLiteral("[FILE]"));

  TCommandLineResult result;
  if (!parser.parse(arguments)) {
    QString error = parser.errorText();  // "Unknown option 'x'."
    if (error.endsWith(u'.')) error.chop(1);
    if (!error.isEmpty()) error[0] = error[0].toLower();
    // The option's own bytes, as it was typed.
    std::fprintf(stderr, "shadix: %s (try shadix --help)\n", Bytes(error).c_str());
    std::fflush(stderr);
    result.ExitCode = 2;
    return result;
  }
  if (parser.isSet(help)) {
    // Without an application object Qt cannot name the program.
    Print(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("shadix")));
    return result;
  }
  if (parser.isSet(version)) {
    Print(stdout, QStringLiteral("shadix " SHADIX_VERSION "\n"));
    return result;
  }
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    Print(stderr, QStringLiteral("shadix: one file at most, not %1 (try shadix --help)\n").arg(files.size()));
    result.ExitCode = 2;
    return result;
  }
  TCommandLine line;
  if (!files.isEmpty()) {
    const std::string path = Bytes(files.first());
    // Only a regular file, looked at before it is opened: a pipe would hold
    // the program up before any window shows.
    const shadix::TRegularFile file = shadix::OpenRegularFile(path);
    if (file.fd < 0) {
      const std::string reason = file.error == EISDIR ? "it is a folder" : shadix::RegularFileProblem(file);
      // Quoted: a file name could hold a line break or a terminal escape.
      std::fprintf(stderr, "shadix: cannot open %s: %s\n", Quoted(path).c_str(), reason.c_str());
      std::fflush(stderr);
      result.ExitCode = 2;
      return result;
    }
    close(file.fd);
    line.File = path;
  }
  line.QtArguments = QtArguments(argc, argv);
  result.Line = line;
  return result;
}
