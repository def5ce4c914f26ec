// The program's command line, run as a process with no display at all:
// --help and --version print and end with 0, a bad command line ends with
// one line and 2, all before Qt looks for a window system; Qt's own
// options go through to Qt.
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
  int code = -1;
  QString out, err;
};

// Standard output goes to the file given, or is captured when none is.
ProgramRun RunProgram(const QStringList& arguments, const QString& outputFile = QString()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("WAYLAND_DISPLAY");
  env.remove("DISPLAY");
  env.insert("QT_QPA_PLATFORM", "xcb");
  QProcess program;
  program.setProcessEnvironment(env);
  if (!outputFile.isEmpty()) program.setStandardOutputFile(outputFile);
  program.start(SHADIX_PROGRAM, arguments);
  ProgramRun run;
  if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit) return run;
  run.code = program.exitCode();
  run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(program.readAllStandardError());
  return run;
}

TEST(CommandLineTest, HelpAndVersionPrintWithoutADisplay) {
  for (const char* option : {"--help", "-h"}) {
    const ProgramRun run = RunProgram({option});
    EXPECT_EQ(run.code, 0) << option;
    EXPECT_TRUE(run.out.startsWith("Usage: shadix [options] [FILE]\n")) << run.out.toStdString();
    for (const char* listed : {"--version", "--platform", "--style", "FILE"})
      EXPECT_TRUE(run.out.contains(listed)) << listed;
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  }
  for (const char* option : {"--version", "-v"}) {
    const ProgramRun run = RunProgram({"-platform", "offscreen", option});
    EXPECT_EQ(run.code, 0) << option;
    EXPECT_EQ(run.out, QStringLiteral("shadix " SHADIX_VERSION "\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  }
}

// Help or version text that cannot be written is a failure: one line and
// status 2, not a silent success.
TEST(CommandLineTest, HelpAndVersionThatCannotBeWrittenFail) {
  for (const char* option : {"--help", "--version"}) {
    const ProgramRun run = RunProgram({option}, QStringLiteral("/dev/full"));
    EXPECT_EQ(run.code, 2) << option;
    EXPECT_EQ(run.err.toStdString(), "shadix: cannot write to standard output: No space left on device\n") << option;
  }
}

TEST(CommandLineTest, ABadCommandLineIsOneLineAndStatus2) {
  struct Case {
    QStringList arguments;
    QString error;
  };
  const Case cases[] = {
      {{"--frobnicate"}, "shadix: unknown option 'frobnicate' (try shadix --help)\n"},
      {{"-platform"}, "shadix: missing value after '-platform' (try shadix --help)\n"},
      {{"/no/such/drawing.txt"}, "shadix: cannot open '/no/such/drawing.txt': No such file or directory\n"},
      {{"/"}, "shadix: cannot open '/': it is a folder\n"},
      {{"a.txt", "b.txt"}, "shadix: one file at most, not 2 (try shadix --help)\n"},
      // A name cannot forge a second line or drive the terminal.
      {{"/no/x\nshadix: fine\x1b[2J"}, "shadix: cannot open '/no/x\\nshadix: fine\\x1b[2J': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(c.arguments);
    EXPECT_EQ(run.code, 2) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(run.err.toStdString(), c.error.toStdString());
    EXPECT_TRUE(run.out.isEmpty());
  }
}

// -platform is Qt's: the program hands it on, and Qt, finding no such
// window system, ends the program with 1, not the command line's 2.
TEST(CommandLineTest, QtsOptionsGoThroughToQt) {
  const ProgramRun run = RunProgram({"-platform", "no-such-platform", "-style", "Fusion"});
  EXPECT_EQ(run.code, 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.startsWith("shadix: ")) << run.err.toStdString();
  EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
}

}  // namespace
