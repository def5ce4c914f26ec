// Drawing records replayed with --steps: the same bytes as the steps given
// on the command line; bad records end in one line that names the file and
// the line, status 2 and no output file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "render/PixelCrc.h"
#include "raster/Urgbhsx.h"
#include "render/RenderScript.h"
#include "render/RunRender.h"

using namespace render_test;

namespace {

std::string Write(const ScratchDir& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir / name, std::ios::binary) << bytes;
  return dir / name;
}

RunOptions Feeding(const std::string& bytes) {
  RunOptions options;
  options.feed = [bytes](int fd) { WriteAll(fd, bytes); };
  return options;
}

// The checksum of a job run in this process.
std::string CrcOf(const std::vector<std::string>& args) {
  TBitmap bitmap;
  RenderJobInto(ParseCommandLine(args), &bitmap);
  char line[16];
  std::snprintf(line, sizeof line, "%08x\n", PixelCrc(bitmap));
  return line;
}

struct GoodRecord {
  const char* what;
  std::string record;                      // the file "rec"
  std::vector<std::string> args;           // "rec" stands for the file's path
  std::vector<std::string> sameAs;         // the same picture from words
};

TEST(StepsFile, ReplaysAsTheSameWordsWould) {
  ScratchDir dir("steps-good");
  const GoodRecord cases[] = {
      {"what the window writes",
       "# Shadix drawing record\nsize=300x200\nfrom=#000080\nto=#ffff00\nradius=51.2999992\nstart=-12.5\n"
       "Rect@100,50\nRadiation@40,30\nto=#F0FBFF\nRadiation1@250,150\nHor@10,20\n",
       {"--steps", "rec"},
       {"--size", "300x200", "from=clNavy", "to=clYellow", "radius=51.3", "start=-12.5", "Rect@100,50",
        "Radiation@40,30", "to=#f0fbff", "Radiation1@250,150", "Hor@10,20"}},
      {"comments, blank lines, blanks around steps and CRLF ends",
       "\n# a comment\r\n   \t\r\n  # indented comment\n\tfrom=clRed  \r\n Ver@3,4\t\n",
       {"--size", "20x10", "--steps", "rec"},
       {"--size", "20x10", "from=clRed", "Ver@3,4"}},
      {"only comments draw nothing", "# nothing\n\n", {"--size", "5x5", "--steps", "rec"}, {"--size", "5x5"}},
      {"an empty file draws nothing", "", {"--size", "5x5", "--steps", "rec"}, {"--size", "5x5"}},
      {"the file's steps run where --steps stands, each time it stands",
       "from=clBlue\nVer@2,2\n",
       {"--size", "30x20", "from=clRed", "Hor@5,5", "--steps", "rec", "Rect@20,10", "--steps", "rec"},
       {"--size", "30x20", "from=clRed", "Hor@5,5", "from=clBlue", "Ver@2,2", "Rect@20,10", "Ver@2,2"}},
      {"settings carry over from the command line into the file and back",
       "Radiation@10,10\nradius=7.5\n",
       {"--size", "30x20", "radius=20", "--steps", "rec", "Radiation@25,5"},
       {"--size", "30x20", "radius=20", "Radiation@10,10", "radius=7.5", "Radiation@25,5"}},
  };
  for (const auto& c : cases) {
    const std::string path = Write(dir, "rec", c.record);
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(a == "rec" ? path : a);
    args.push_back("--crc");
    const Result r = RunRender(args);
    EXPECT_EQ(r.code, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, CrcOf(c.sameAs)) << c.what;
    // The same record from standard input, where it is read once.
    if (std::count(args.begin(), args.end(), path) != 1) continue;
    for (auto& a : args)
      if (a == path) a = "-";
    EXPECT_EQ(RunRender(args, Feeding(c.record)).out, CrcOf(c.sameAs)) << c.what << " (standard input)";
  }
}

// size=WxH resizes as the window's bitmap does: the pixels that fit stay
// where they are, new area is white whatever the background, and "Hor"
// then counts from the new bottom edge.
TEST(StepsFile, SizeKeepsWhatFitsAndAddsWhite) {
  ScratchDir dir("steps-size");
  const std::string path = Write(dir, "rec", "Ver@6,2\nsize=14x5\nsize=14x5\nHor@3,1\nsize=9x12\n");
  const Result r = RunRender({"--size", "10x8", "--background", "clRed", "--steps", path, "--crc"});
  ASSERT_EQ(r.code, 0) << r.err;

  TBitmap b;
  b.SetSize(10, 8);
  for (int y = 0; y < 8; ++y) {
    auto* row = static_cast<TPixel24*>(b.ScanLine(y));
    for (int x = 0; x < 10; ++x) row[x] = TPixel24{0, 0, 255};  // blue, green, red
  }
  DrawVerGradient(Point(6, 2), &b, clBlack, clWhite, nullptr);
  b.SetSize(14, 5);
  DrawHorGradient(Point(3, 5 - 1), &b, clBlack, clWhite, nullptr);
  b.SetSize(9, 12);
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x\n", PixelCrc(b));
  EXPECT_EQ(r.out, crc);
  // The new rows at the bottom are white, the red of the background gone.
  for (int y = 5; y < 12; ++y) EXPECT_EQ(std::string(static_cast<const char*>(b.ScanLine(y)), 27), std::string(27, '\xff'));
}

struct BadRecord {
  const char* what;
  std::string record;
  std::string shown;  // what the one line must hold besides the line number
  long line;
};

TEST(StepsFile, BadRecordsNameTheFileAndLineAndWriteNothing) {
  ScratchDir dir("steps-bad");
  const std::string keep = dir / "keep.png";
  { std::ofstream(keep) << "old"; }
  const BadRecord cases[] = {
      {"an unknown step", "# rec\nVer@1,1\nVor@1,1\n", "'Vor@1,1'", 3},
      {"a line cut short at the end", "Ver@1,1\nRect@12,", "'Rect@12,'", 2},
      {"a last line without its end", "Ver@1,1\nVer@1,2", "no line end", 2},
      {"an absurd size", "size=100000x100000\n", "'size=100000x100000'", 1},
      {"a size of nothing", "\n\nsize=0x600\n", "'size=0x600'", 3},
      {"binary data", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "\\x89PNG", 1},
      {"a NUL byte", std::string("Ver@1,1\nVer@1\0,1\n", 17), "'Ver@1\\x00,1'", 2},
      {"an escape sequence", "Ver@1,1\n\x1b[2J\n", "'\\x1b[2J'", 2},
      {"a right-to-left override", "Ver@1,1\nfrom=#1\xe2\x80\xae" "23456\n", "'from=#1\\xe2\\x80\\xae23456'", 2},
      {"a stray carriage return", "Ver@1,1\rVer@2,2\n", "'Ver@1,1\\rVer@2,2'", 1},
      {"an option", "Ver@1,1\n--output\n", "'--output'", 2},
      {"an option with its value", "--size 10x10\n", "'--size 10x10'", 1},
      {"another --steps", "--steps\n", "'--steps'", 1},
      {"two steps on a line", "Ver@1,1 Hor@1,1\n", "'Ver@1,1 Hor@1,1'", 1},
      {"a line too long", "Ver@1,1\n" + std::string(5000, 'a') + "\n", "longer than 4096 bytes", 2},
      {"a hexadecimal number", "radius=0x1p3\n", "'radius=0x1p3'", 1},
      {"a radius past the largest", "Ver@1,1\nradius=1e6\n", "radius too large (at most 100000): 'radius=1e6'", 2},
      {"a forged error line", "from=clRed\\n\n", "'from=clRed\\\\n'", 1},
      {"a picture that is not there", "Ver@1,1\nimage=none.png\n", "none.png': no such file", 2},
      {"a picture that is text", "image=" + (dir / "rec") + "\n", "rec': not a picture", 1},
      {"a picture that is a device", "image=/dev/zero\n", "'/dev/zero': not a regular file", 1},
      {"a broken escape", "image=a%2.png\n", "'image=a%2.png'", 1},
  };
  for (const auto& c : cases) {
    const std::string path = Write(dir, "rec", c.record);
    for (const bool fromStdin : {false, true}) {
      const Result r = fromStdin ? RunRender({"--steps", "-", "--output", keep, "--crc"}, Feeding(c.record))
                                 : RunRender({"--steps", path, "--output", keep, "--crc"});
      const std::string where = (fromStdin ? std::string("steps from standard input") : "steps file '" + path + "'") +
                                ", line " + std::to_string(c.line) + ": ";
      EXPECT_EQ(r.code, 2) << c.what;
      EXPECT_EQ(r.err.find("shadix-render: " + where), 0u) << c.what << ": " << r.err;
      EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.what << ": " << r.err;
      EXPECT_EQ(LineCount(r.err), 1u) << c.what << ": " << r.err;
      EXPECT_TRUE(r.out.empty()) << c.what;
      EXPECT_EQ(Slurp(keep), "old") << c.what;
    }
  }
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"keep.png", "rec"}));
}

// A picture step gives the bitmap the picture's size and pixels; in a record
// a relative name is found beside the record, and %XX stands for a byte.
TEST(StepsFile, PicturesReplayAtTheirOwnSizeFromBesideTheRecord) {
  ScratchDir dir("steps-image");
  const std::vector<std::string> scene = {"--size", "30x20", "from=clNavy", "to=clYellow", "Ver@7,5"};
  std::vector<std::string> write = scene;
  write.insert(write.end(), {"--output", dir / "my 100%.png"});
  ASSERT_EQ(RunRender(write).code, 0);

  // The colours are not in the picture: the record starts from the defaults.
  const std::string record = Write(dir, "rec", "image=my%20100%25.png\nfrom=clRed\nRect@3,4\n");
  std::vector<std::string> drawnOn = scene;
  drawnOn.insert(drawnOn.end(), {"from=clRed", "to=clWhite", "Rect@3,4"});
  const std::string expected = CrcOf(drawnOn);
  // The renderer runs in the test's folder, not the record's.
  EXPECT_EQ(RunRender({"--size", "5x5", "--steps", record, "--crc"}).out, expected);
  EXPECT_EQ(RunRender({"--size", "5x5", "image=" + dir / "my 100%25.png", "from=clRed", "Rect@3,4", "--crc"}).out,
            expected);
}

// Names are bytes: a picture whose name is not UTF-8 (a Latin-1 byte) is
// reached through %XX in a record and as it is on the command line.
TEST(StepsFile, PictureNamesThatAreNotUtf8AreReached) {
  ScratchDir dir("steps-bytes");
  const std::vector<std::string> scene = {"--size", "12x9", "from=clNavy", "Ver@4,3"};
  std::vector<std::string> write = scene;
  write.insert(write.end(), {"--output", dir / "caf\xe9.png"});
  ASSERT_EQ(RunRender(write).code, 0);
  std::vector<std::string> drawnOn = scene;
  drawnOn.insert(drawnOn.end(), {"from=clBlack", "Rect@3,4"});
  const std::string expected = CrcOf(drawnOn);
  const std::string record = Write(dir, "rec", "image=caf%E9.png\nRect@3,4\n");
  EXPECT_EQ(RunRender({"--steps", record, "--crc"}).out, expected);
  EXPECT_EQ(RunRender({"image=" + dir / "caf\xe9.png", "Rect@3,4", "--crc"}).out, expected);
}

// A record is read as a stream: an endless or huge one costs time, not
// memory.  128 MB of comments through a pipe, read under a 64 MB limit on
// the program's memory, and then a bad line; an endless stream of NUL bytes
// fails at its first line.
TEST(StepsFile, HugeRecordsAreStreamed) {
  RunOptions huge;
  huge.addressSpace = 64 << 20;
  const long lines = 4 << 20;
  huge.feed = [&](int fd) {
    const std::string block = [] {
      std::string b;
      for (int i = 0; i < 1024; ++i) b += "# thirty-one bytes of comment\n";
      return b;
    }();
    for (long i = 0; i < lines / 1024; ++i) WriteAll(fd, block);
    WriteAll(fd, "Ver@1,1\nbogus\n");
  };
  const Result r = RunRender({"--size", "4x4", "--steps", "-", "--crc"}, huge);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("line " + std::to_string(lines + 2) + ": unknown step: 'bogus'"), std::string::npos) << r.err;

  const Result zero = RunRender({"--steps", "/dev/zero", "--crc"}, huge);
  EXPECT_EQ(zero.code, 2);
  EXPECT_NE(zero.err.find("line 1: a NUL byte"), std::string::npos) << zero.err;
  EXPECT_EQ(LineCount(zero.err), 1u);
}

}  // namespace
