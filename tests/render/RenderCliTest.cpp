#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "PixelCrc.h"
#include "RenderScript.h"

extern char** environ;

namespace {

struct Result {
  int code;
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs shadix-render with the arguments, without a shell.
Result RunRender(const std::vector<std::string>& args) {
  char outName[] = "/tmp/shadix-cli-out-XXXXXX", errName[] = "/tmp/shadix-cli-err-XXXXXX";
  const int outFd = mkstemp(outName), errFd = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  std::vector<char*> argv{const_cast<char*>(SHADIX_RENDER_EXE)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int status = -1;
  if (posix_spawn(&pid, SHADIX_RENDER_EXE, &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  close(outFd);
  close(errFd);
  Result r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(outName), Slurp(errName)};
  unlink(outName);
  unlink(errName);
  return r;
}

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x\n", v);
  return buf;
}

TBitmap& WhiteBitmap(TBitmap& b, int w, int h) {
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y) std::memset(b.ScanLine(y), 0xFF, size_t(w) * 3);
  return b;
}

TEST(ShadixRender, HelpAndVersion) {
  const Result help = RunRender({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("Usage: shadix-render"), std::string::npos);
  const Result version = RunRender({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("shadix-render ", 0), 0u);
}

TEST(ShadixRender, CrcMatchesTheLibraryAndHorCountsFromTheBottom) {
  // Defaults: 800x600, white, from clBlack to clWhite.
  TBitmap b;
  DrawVerGradient(Point(300, 200), &WhiteBitmap(b, 800, 600), clBlack, clWhite, nullptr);
  EXPECT_EQ(RunRender({"Ver@300,200", "--crc"}).out, Hex(PixelCrc(b)));

  DrawHorGradient(Point(10, 40 - 7), &WhiteBitmap(b, 30, 40), clNavy, clCream, nullptr);
  EXPECT_EQ(RunRender({"--size", "30x40", "from=clNavy", "to=#FFFBF0", "Hor@10,7", "--crc"}).out, Hex(PixelCrc(b)));

  const TRect clip = Rect(3, 4, 20, 25);
  WhiteBitmap(b, 30, 40);
  DrawRectGradient(Point(8, 9), &b, clRed, clBtnFace, &clip);
  DrawRectGradient(Point(28, 30), &b, clRed, clBtnFace, nullptr);
  EXPECT_EQ(RunRender({"--size", "30x40", "from=clRed", "to=clBtnFace", "clip=3,4,20,25", "Rect@8,9", "clip=none",
                 "Rect@28,30", "--crc"})
                .out,
            Hex(PixelCrc(b)));
}

TEST(ShadixRender, FarOutAnchorsAreAcceptedAndPassedOn) {
  const Result r = RunRender({"--size", "16x9", "Hor@-2147483648,-2147483648", "Ver@2147483647,0", "Rect@-5,3", "--crc"});
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST(ShadixRender, WritesPpmAndPngOfTheSamePixels) {
  const std::string dir = "/tmp/shadix-cli-files-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0755);
  const std::vector<std::string> scene = {"--size", "7x5", "from=clTeal", "to=clYellow", "Ver@2,0"};
  auto args = scene;
  args.insert(args.end(), {"--output", dir + "/a.ppm"});
  ASSERT_EQ(RunRender(args).code, 0);
  args = scene;
  args.insert(args.end(), {"--output", dir + "/a.PNG"});
  ASSERT_EQ(RunRender(args).code, 0);

  TBitmap b;
  DrawVerGradient(Point(2, 0), &WhiteBitmap(b, 7, 5), clTeal, clYellow, nullptr);
  EXPECT_EQ(Slurp(dir + "/a.ppm"), EncodePpm(b));

  // Read the PNG back and compare its pixels with the bitmap's.
  const std::string png = Slurp(dir + "/a.PNG");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, 7u);
  ASSERT_EQ(image.height, 5u);
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, &pixels[0], 0, nullptr)) << image.message;
  const std::string ppm = EncodePpm(b);
  EXPECT_EQ(pixels, ppm.substr(ppm.size() - 5 * 7 * 3));
  std::system(("rm -rf " + dir).c_str());
}

struct BadInput {
  std::vector<std::string> args;
  std::string word;  // must be named on stderr
};

TEST(ShadixRender, BadInputNamesTheWordExitsTwoAndWritesNoFile) {
  const std::string dir = "/tmp/shadix-cli-bad-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0755);
  const std::string keep = dir + "/keep.png";
  { std::ofstream(keep) << "old"; }
  const BadInput cases[] = {
      {{"Diagonal@1,1"}, "Diagonal@1,1"},
      {{"rect@1,1"}, "rect@1,1"},
      {{"Ver@1"}, "Ver@1"},
      {{"Ver@1,2,3"}, "Ver@1,2,3"},
      {{"Ver@1,x"}, "Ver@1,x"},
      {{"Ver@2147483648,0"}, "Ver@2147483648,0"},
      {{"from=clPink"}, "from=clPink"},
      {{"to=#12345"}, "to=#12345"},
      {{"to=#12345G"}, "to=#12345G"},
      {{"radius=abc"}, "radius=abc"},
      {{"radius=nan"}, "radius=nan"},
      {{"start=inf"}, "start=inf"},
      {{"radius=1e39"}, "radius=1e39"},
      {{"clip=1,2,3"}, "clip=1,2,3"},
      {{"shade=1"}, "shade=1"},
      {{"Ver"}, "Ver"},
      {{"--size", "0x10"}, "0x10"},
      {{"--size", "-5x10"}, "-5x10"},
      {{"--size", "100000x100000"}, "100000x100000"},
      {{"--size", "10"}, "10"},
      {{"--background", "clNope"}, "clNope"},
      {{"--frobnicate"}, "--frobnicate"},
      {{"--size"}, "--size"},
      {{"--output", dir + "/x.gif"}, dir + "/x.gif"},
      {{"--output", dir + "/no/such/dir/x.png"}, dir + "/no/such/dir/x.png"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    if (c.word.find(dir) == std::string::npos) args = {"--output", keep};
    args.push_back("Ver@1,1");
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunRender(args);
    EXPECT_EQ(r.code, 2) << c.word;
    EXPECT_NE(r.err.find(c.word), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(Slurp(keep), "old") << c.word;
  }
  // Nothing but the kept file is left in the folder.
  EXPECT_EQ(std::system(("test $(ls -A " + dir + " | wc -l) -eq 1").c_str()), 0);
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
