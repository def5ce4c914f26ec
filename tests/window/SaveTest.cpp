// Save, Save As and Copy on the real form: the file read back holds the
// bitmap's pixels (white where nothing was drawn), a later Save writes to
// the same file without asking, and a failed save shows the error box with
// nothing lost: the picture, an existing file and the name Save writes to.
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "support/FifoReader.h"
#include "support/UnixSocket.h"
#include "app/export/PictureExport.h"
#include "window/PictureFixture.h"

using namespace windowtest;

namespace {

// The file's pixels as a picture of blue, green, red bytes.
Picture ReadBack(const QImage& read) {
  const QImage image = read.convertToFormat(QImage::Format_RGB888);
  Picture p{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y) {
    const uint8_t* rgb = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x, rgb += 3) p.bytes.insert(p.bytes.end(), {rgb[2], rgb[1], rgb[0]});
  }
  return p;
}

using testsupport::MakeSocket;

class SaveTest : public PictureTest {
 protected:
  // A picture with every kind on it and white left where nothing was drawn.
  void DrawSomething() {
    ChooseKind(kRadiation);
    Drag({{200, 150}, {230, 160}});
    ChooseKind(kRadiation1);
    Wheel(360);
  }
};

struct FormatCase {
  const char* name;
  bool lossless;
};

class SaveFormatTest : public SaveTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SaveFormatTest, TheFileHoldsThePicture) {
  DrawSomething();
  const std::string path = PathOf(std::string("gradient.") + GetParam().name);
  SaveAnswers answers({path});
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(answers.questions.size(), 1u);
  EXPECT_EQ(Status(), std::string("Saved: gradient.") + GetParam().name);
  const QImage read(QString::fromStdString(path));
  ASSERT_FALSE(read.isNull());
  const Picture file = ReadBack(read);
  if (GetParam().lossless) {
    EXPECT_TRUE(SamePicture(file, Now()));
  } else {
    EXPECT_EQ(file.w, 800);
    EXPECT_EQ(file.h, 600);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveFormatTest,
                         ::testing::Values(FormatCase{"png", true}, FormatCase{"bmp", true},
                                           FormatCase{"ppm", true}, FormatCase{"jpg", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, ANameWithoutExtensionIsPngAndTheDialogOffersPngFirst) {
  const std::string path = PathOf("picture");
  SaveAnswers answers({path});
  Click(form->SaveButton);
  ASSERT_EQ(answers.questions.size(), 1u);
  EXPECT_EQ(answers.questions[0].FileName, "gradient.png");
  ASSERT_FALSE(answers.questions[0].Filters.empty());
  EXPECT_EQ(answers.questions[0].Filters[0], "PNG image (*.png)");
  EXPECT_EQ(QImageReader(QString::fromStdString(path)).format(), "png");
  // Nothing drawn: the client area's white.
  Picture white{800, 600, std::vector<uint8_t>(800 * 600 * 3, 0xFF)};
  EXPECT_TRUE(SamePicture(ReadBack(QImage(QString::fromStdString(path))), white));
}

TEST_F(SaveTest, ALaterSaveWritesTheSameFileWithoutAsking) {
  DrawSomething();
  const std::string path = PathOf("kept.png");
  SaveAnswers answers({path});
  Key(Qt::Key_S, Qt::ControlModifier);
  ChooseKind(kRect);
  Drag({{600, 400}});
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.questions.size(), 1u);
  EXPECT_EQ(Status(), "Saved: kept.png");
  EXPECT_TRUE(SamePicture(ReadBack(QImage(QString::fromStdString(path))), Now()));
  // Save As asks again, offering the file saved to; cancelled, it writes
  // nothing and Save keeps its file.
  Click(form->SaveAsButton);
  ASSERT_EQ(answers.questions.size(), 2u);
  EXPECT_EQ(answers.questions[1].FileName, path);
  EXPECT_EQ(Status(), "Saved: kept.png");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.png"});
}

// A save that must fail.  prepare makes the target (under dir) fail and
// returns its path; the picture, the file saved before and the name Save
// writes to must come through.
struct FailureCase {
  const char* name;
  std::function<std::string(const QTemporaryDir& dir)> prepare;
  const char* reason;  // part of the error box's text
};

class SaveFailureTest : public SaveTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailureTest, ShowsTheErrorAndLosesNothing) {
  DrawSomething();
  const std::string good = PathOf("good.png");
  const std::string bad = GetParam().prepare(dir);
  SaveAnswers answers({good, bad});
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Status(), "Saved: good.png");
  const std::string goodBytes = ReadFile(good);
  const std::string badBefore = ReadFile(bad);
  QStringList files = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

  ChooseKind(kRect);
  Drag({{500, 500}});
  const Picture picture = Now();
  robust::ErrorBoxes boxes;
  Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("Cannot save " + bad), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].find(GetParam().reason), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(Status(), "Select Shadrix Type: Rect");
  EXPECT_TRUE(SamePicture(Now(), picture));
  EXPECT_EQ(ReadFile(good), goodBytes);
  EXPECT_EQ(ReadFile(bad), badBefore);
  // No temporary file is left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), files);

  // Save still writes to the file saved to before, without asking.  (The
  // window takes the focus back from the closed box, as the desktop gives
  // it back.)
  ActivateForm();
  if (HasFatalFailure()) return;
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.questions.size(), 2u);
  EXPECT_EQ(Status(), "Saved: good.png");
  EXPECT_TRUE(SamePicture(ReadBack(QImage(QString::fromStdString(good))), picture));
  EXPECT_EQ(boxes.texts.size(), 1u);
}

// Writes beyond this many bytes fail as on a full disk (for root too); the
// signal such a write raises is ignored while the limit holds.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &FOld);
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }

 private:
  rlimit FOld{};
  void (*FOldHandler)(int) = nullptr;
};

INSTANTIATE_TEST_SUITE_P(
    Failures, SaveFailureTest,
    ::testing::Values(
        // A folder nobody can write in, root included: a path that runs
        // through a regular file.
        FailureCase{"FolderUnderARegularFile",
                    [](const QTemporaryDir& d) {
                      WriteFile(d.filePath("plain").toStdString(), "a file, not a folder");
                      return d.filePath("plain/out.png").toStdString();
                    },
                    "plain/out.png"},
        FailureCase{"UnknownExtension",
                    [](const QTemporaryDir& d) {
                      const std::string p = d.filePath("old.xyz").toStdString();
                      WriteFile(p, "an older file");
                      return p;
                    },
                    "no image format is called \"xyz\""},
        // The rename over the target fails: a folder has its name.
        FailureCase{"TargetIsAFolder",
                    [](const QTemporaryDir& d) {
                      QDir(d.path()).mkdir("taken.png");
                      return d.filePath("taken.png").toStdString();
                    },
                    "taken.png"},
        // A socket cannot be opened as a file, and is not replaced by one.
        FailureCase{"TargetIsASocket",
                    [](const QTemporaryDir& d) {
                      const std::string p = d.filePath("sock.png").toStdString();
                      EXPECT_TRUE(MakeSocket(p));
                      return p;
                    },
                    "it is a socket"}),
    [](const auto& info) { return std::string(info.param.name); });

// The type of what a name names, links not followed.
mode_t TypeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

using testsupport::FifoReader;

// Save As into a FIFO a program reads from, and into a device through a
// symbolic link: the bytes go in, and each stays what it was rather than
// being replaced by a plain file.  A FIFO no program reads from is refused
// in the error box at once: the window must not wait for a reader that may
// never come.
TEST_F(SaveTest, FifosAndDevicesAreWrittenInPlace) {
  DrawSomething();
  const std::string fifo = PathOf("pipe.png"), null = PathOf("null"), link = PathOf("link.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const bool root = mknod(null.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;  // a private /dev/null
  if (root) {
    ASSERT_EQ(symlink("null", link.c_str()), 0);
  }
  SaveAnswers answers({fifo, fifo, root ? link : fifo});
  const Picture picture = Now();
  {
    FifoReader reader(fifo);
    Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Status(), "Saved: pipe.png");
    EXPECT_TRUE(SamePicture(ReadBack(QImage::fromData(QByteArray::fromStdString(reader.Join()))), picture));
  }
  EXPECT_EQ(TypeOf(fifo), mode_t(S_IFIFO));

  robust::ErrorBoxes boxes;
  Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("Cannot save " + fifo + ": it is a FIFO that no program reads from"),
            std::string::npos)
      << boxes.texts[0];
  EXPECT_EQ(TypeOf(fifo), mode_t(S_IFIFO));

  if (!root) {
    std::printf("skipped here (needs root to make a device): a link to a device\n");
    return;
  }
  ActivateForm();
  if (HasFatalFailure()) return;
  Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Status(), "Saved: link.png");
  EXPECT_EQ(TypeOf(null), mode_t(S_IFCHR));
  EXPECT_EQ(TypeOf(link), mode_t(S_IFLNK));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
            (QStringList{"link.png", "null", "pipe.png"}));
}

// A FIFO whose reader takes nothing: the save gives up after a few seconds
// with the error box, instead of holding the window for good.
TEST_F(SaveTest, AFifoThatIsNotReadFailsTheSave) {
  DrawSomething();
  const std::string file = PathOf("plain.bmp"), fifo = PathOf("pipe.bmp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // never reads
  ASSERT_GE(reader, 0);
  SaveAnswers answers({file, fifo});
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(Status(), "Saved: plain.bmp");
  ASSERT_GT(ReadFile(file).size(), size_t(fcntl(reader, F_GETPIPE_SZ)));  // more than the FIFO holds
  robust::ErrorBoxes boxes;
  Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  close(reader);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("Cannot save " + fifo + ": only "), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].find("the program reading from it took nothing for 5 seconds"), std::string::npos)
      << boxes.texts[0];
  EXPECT_EQ(TypeOf(fifo), mode_t(S_IFIFO));
}

TEST_F(SaveTest, AFullDiskKeepsTheOldFileWhole) {
  DrawSomething();
  const std::string path = PathOf("full.png");
  SaveAnswers answers({path});
  Key(Qt::Key_S, Qt::ControlModifier);
  const std::string before = ReadFile(path);
  ASSERT_GT(before.size(), 2000u);
  ChooseKind(kRect);
  Drag({{500, 500}});
  robust::ErrorBoxes boxes;
  {
    FileSizeLimit limit(1000);
    Key(Qt::Key_S, Qt::ControlModifier);
  }
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find("Cannot save " + path), std::string::npos) << boxes.texts[0];
  // How far the write came, and the likely cause.
  EXPECT_NE(boxes.texts[0].find(": only 1000 of "), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].find(" bytes could be written (is the disk full?)"), std::string::npos) << boxes.texts[0];
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"full.png"});
}

// A save asked for while the left button is held opens its dialog (or an
// error box) over the form, and the release goes to that window: the drag
// must end there, or every later move would draw with no button held.
struct MidDragCase {
  const char* name;
  Qt::KeyboardModifiers modifiers;  // with S
  const char* file;
};

class SaveMidDragTest : public SaveTest, public ::testing::WithParamInterface<MidDragCase> {};

TEST_P(SaveMidDragTest, EndsTheDrag) {
  SaveAnswers answers({PathOf(GetParam().file)});
  const Picture before = Now();
  Press(300, 300);
  const Picture pressed = Now();
  Key(Qt::Key_S, GetParam().modifiers);  // the release is lost in the dialog
  ASSERT_EQ(answers.questions.size(), 1u);
  Move(500, 200);
  Move(600, 400);
  EXPECT_TRUE(SamePicture(Now(), pressed));
  // The press drawing is one step of its own.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Status(), "Undo");
  EXPECT_TRUE(SamePicture(Now(), before));
}

INSTANTIATE_TEST_SUITE_P(Commands, SaveMidDragTest,
                         ::testing::Values(MidDragCase{"Save", Qt::ControlModifier, "mid-drag.png"},
                                           MidDragCase{"SaveAs", Qt::ControlModifier | Qt::ShiftModifier, "mid-drag.bmp"},
                                           MidDragCase{"SaveSteps", Qt::ControlModifier | Qt::AltModifier, "mid-drag.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveTest, CopyPutsThePictureOnTheClipboard) {
  DrawSomething();
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Status(), "Copied");
  EXPECT_TRUE(SamePicture(ReadBack(QGuiApplication::clipboard()->image()), Now()));
  ChooseKind(kHor);
  Drag({{100, 100}});
  Click(form->CopyButton);
  EXPECT_TRUE(SamePicture(ReadBack(QGuiApplication::clipboard()->image()), Now()));
}

}  // namespace
