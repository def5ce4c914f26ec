// The window program's command line: its own options and a file to open,
// beside Qt's standard options (-platform, -style, -display, ...), which Qt
// itself takes when the application starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TCommandLine {
  // A drawing record or picture to open once the window shows; empty for
  // none.
  std::string File;
  // The arguments to start Qt with (the program's name first): those given,
  // with "-name=value" of Qt's options as "-name" "value", which is all Qt
  // reads.
  std::vector<std::string> QtArguments;
};

// Reads the arguments without starting Qt's window system, so that
// --help and --version work with no display.  Either the command line to
// go on with, or the exit status the program ends with at once: 0 after
// printing the help or the version, 2 after one line on standard error for
// an unknown option or a file that cannot be read.
struct TCommandLineResult {
  std::optional<TCommandLine> Line;
  int ExitCode = 0;
};
TCommandLineResult ReadCommandLine(int argc, char** argv);
