// Shadix: the entry point.  Starts the application object, creates the main
// form and runs the message loop until the form is closed.
#include "app/form/Unit1.h"
#include "vcl/qt/Forms.h"

int main(int, char**) {
  // An error that escapes start-up or the loop is shown in the error box and
  // ends the program with a failure exit code.
  const int exitCode = RunProtected([] {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Application->Run();
  });
  DoneApplication();
  return exitCode;
}
