// The program's command line, run as a process with no display at all:
// --help and --version print and end with 0, a bad command line ends with
// one line and 2, all before Qt looks for a window system; Qt's own
// options go through to Qt.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
  int code = -1;
  QString out, err;
};

ProgramRun RunProgram(const QStringList& arguments) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("WAYLAND_DISPLAY");
  env.remove("DISPLAY");
  env.insert("QT_QPA_PLATFORM", "xcb");
  QProcess program;
  program.setProcessEnvironment(env);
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

TEST(CommandLineTest, ABadCommandLineIsOneLineAndStatus2) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pipe = dir.filePath(QStringLiteral("pipe"));
  ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0644), 0);
  struct Case {
    QStringList arguments;
    QString error;
  };
  const Case cases[] = {
      // Refused before it is opened: opening a pipe waits for its writer.
      {{pipe}, "shadix: cannot open '" + pipe + "': not a regular file\n"},
      {{"/dev/null"}, "shadix: cannot open '/dev/null': not a regular file\n"},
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

// A file's name is bytes, which need not be UTF-8: the file given is the
// one opened (here the program goes on to look for a display, and ends
// with 1 for want of one, not with 2 for a file it could not find).
TEST(CommandLineTest, AFileNameThatIsNotUtf8IsTheFileOpened) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string name = QFile::encodeName(dir.path()).toStdString() + "/caf\xe9.txt";
  { std::ofstream(name) << "Ver@1,1\n"; }
  // Qt cannot name it to remove it with the folder.
  struct Removed {
    std::string path;
    ~Removed() { std::remove(path.c_str()); }
  } removed{name};
  // Started by hand: QProcess takes its arguments as text.
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::string program = SHADIX_PROGRAM, platform = "QT_QPA_PLATFORM=xcb";
  char* argv[] = {program.data(), name.data(), nullptr};
  char* envp[] = {platform.data(), nullptr};  // and no display
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  EXPECT_EQ(text.find("cannot open"), std::string::npos) << text;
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
