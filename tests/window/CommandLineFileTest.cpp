// `shadix FILE` as a process on the offscreen platform: the record opens
// once the window is up, and an error in it is shown (and written to
// stderr) naming the file and the line.
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

#include "support/CommaLocale.h"

namespace {

// Starts the program on a file and returns the first line it writes to
// stderr; the program is ended then, as its window stays open.
std::string FirstErrorLine(const std::string& file, const QString& locale) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("QT_SCALE_FACTOR");
  env.insert("LC_ALL", locale);
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(SHADIX_PROGRAM, {QString::fromStdString(file)});
  program.setReadChannel(QProcess::StandardError);
  QByteArray err;
  // Qt's own notes about the offscreen platform come before the box's line.
  while (program.waitForReadyRead(60000)) {
    err += program.readAllStandardError();
    const int at = err.indexOf("Shadix: ");
    if (at >= 0 && err.indexOf('\n', at) >= 0) {
      program.kill();
      program.waitForFinished();
      return err.mid(at, err.indexOf('\n', at) - at).toStdString();
    }
  }
  program.kill();
  program.waitForFinished();
  return "no error line; stderr: " + err.toStdString();
}

// Under a locale whose decimal separator is a comma, the record's numbers
// read as in any other: the error the record ends with is on its last line.
TEST(CommandLineFileTest, ARecordOpensUnderADecimalCommaLocale) {
  ASSERT_TRUE(testsupport::CommaLocale().active);  // else the program would fall back on C
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath("comma.txt").toStdString();
  std::ofstream(file) << "size=300x200\nradius=80.25\nstart=30.5\nRadiation1@100,100\nnot-a-step\n";
  const std::string expected = "Shadix: steps file '" + file + "', line 5: unknown step: 'not-a-step'";
  EXPECT_EQ(FirstErrorLine(file, "C"), expected);
  EXPECT_EQ(FirstErrorLine(file, testsupport::kCommaLocale), expected);
}

}  // namespace
