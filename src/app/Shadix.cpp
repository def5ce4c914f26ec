// Shadix: the entry point.  Reads the command line, starts the application
// object, creates the main form, opens the file the command line names and
// runs the message loop until the form is closed.
#include <QTimer>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RememberedPlaces.h"
#include "app/Translations.h"
#include "app/form/Unit1.h"
#include "vcl/qt/Forms.h"

int main(int argc, char** argv) {
  // --help, --version and a bad command line end here, before any window.
  const TCommandLineResult command = ReadCommandLine(argc, argv);
  if (!command.Line) return command.ExitCode;
  // Qt keeps the arguments for the program's life.
  static std::vector<std::string> qtArguments = command.Line->QtArguments;
  static std::vector<char*> qtArgv;
  for (std::string& argument : qtArguments) qtArgv.push_back(argument.data());
  int qtArgc = int(qtArgv.size());
  qtArgv.push_back(nullptr);

  // An error that escapes start-up or the loop is shown in the error box and
  // ends the program with a failure exit code.
  const int exitCode = RunProtected([&] {
    // Qt takes its own options (-platform, -style, ...) from the arguments.
    Application->Initialize(qtArgc, qtArgv.data());
    LoadTranslations();
    Application->MainFormOnTaskBar = true;
    RememberPlaces();
    Application->CreateForm(Form1);
    RememberWindowPlace(Form1->Handle());
    if (!command.Line->File.empty()) {
      // Once the window shows: an error box then opens over it.
      const std::string file = command.Line->File;
      QTimer::singleShot(0, Form1->Handle(), [file] { Dispatch(Form1, [&file] { Form1->OpenFile(file); }); });
    }
    Application->Run();
  });
  DoneApplication();
  return exitCode;
}
