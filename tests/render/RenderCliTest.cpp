#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "render/ImageFiles.h"
#include "render/PixelCrc.h"
#include "raster/Urgbhsx.h"
#include "render/RenderScript.h"
#include "render/RunRender.h"
#include "support/CommaLocale.h"

using namespace render_test;

namespace {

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

// The largest radius draws its fan as the library does; a radius above it
// is refused in one line that names the largest, status 2, as other
// values out of range are.
TEST(ShadixRender, RadiiUpToTheLargestAreDrawnAndAboveItRefused) {
  TBitmap b;
  DrawConicGradient(0, Point(4, 3), &WhiteBitmap(b, 9, 7), kMaxFanRadius, clRed, clBlue, nullptr);
  EXPECT_EQ(RunRender({"--size", "9x7", "from=#FF0000", "to=#0000FF", "radius=100000", "Radiation1@4,3", "--crc"}).out,
            Hex(PixelCrc(b)));
  for (const std::string radius : {"100000.008", "1e6", "3.40282347e+38"}) {
    const Result r = RunRender({"--size", "9x7", "radius=" + radius, "Radiation1@4,3", "--crc"});
    EXPECT_EQ(r.code, 2) << radius;
    EXPECT_NE(r.err.find("radius too large (at most 100000): 'radius=" + radius + "'"), std::string::npos) << r.err;
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    EXPECT_TRUE(r.out.empty()) << radius;
  }
}

TEST(ShadixRender, FarOutAnchorsAreAcceptedAndPassedOn) {
  const Result r = RunRender({"--size", "16x9", "Hor@-2147483648,-2147483648", "Ver@2147483647,0", "Rect@-5,3", "--crc"});
  EXPECT_EQ(r.code, 0) << r.err;
}

// The bitmap's pixels as RGB rows without padding.
std::string RgbPixels(const TBitmap& b) {
  std::string out;
  for (int y = 0; y < b.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(b.ScanLine(y));
    for (int x = 0; x < b.Width(); ++x) out += {char(row[3 * x + 2]), char(row[3 * x + 1]), char(row[3 * x])};
  }
  return out;
}

std::string DecodePng(const std::string& png, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return image.message;
  image.format = PNG_FORMAT_RGB;
  if (image.width != png_uint_32(width) || image.height != png_uint_32(height)) return "wrong size";
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, &pixels[0], 0, nullptr)) return image.message;
  return pixels;
}

TEST(ImageFiles, PngAndPpmReadBackAsTheBitmap) {
  // Noise, flat areas and gradients, so that every row filter gets chosen;
  // widths whose rows are not a multiple of 4 bytes.
  std::mt19937 random(12);
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {7, 5}, {333, 77}}) {
    TBitmap b;
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
      auto* row = static_cast<uint8_t*>(b.ScanLine(y));
      for (int i = 0; i < 3 * w; ++i) row[i] = y % 3 == 0 ? uint8_t(random()) : y % 3 == 1 ? uint8_t(i) : 0x80;
    }
    if (w > 100) DrawRadialGradient(Point(w / 2, h / 2), &b, 30.5f, clNavy, clYellow, nullptr);
    EXPECT_EQ(DecodePng(EncodePng(b), w, h), RgbPixels(b)) << w << "x" << h;
    const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    EXPECT_EQ(EncodePpm(b), header + RgbPixels(b)) << w << "x" << h;
  }
}

TEST(ShadixRender, WritesTheSameFilesAsTheLibrary) {
  ScratchDir dir("cli-files");
  const std::vector<std::string> scene = {"--size", "7x5", "from=clTeal", "to=clYellow", "Ver@2,0"};
  TBitmap b;
  DrawVerGradient(Point(2, 0), &WhiteBitmap(b, 7, 5), clTeal, clYellow, nullptr);
  for (const std::string name : {"a.ppm", "a.PNG"}) {
    auto args = scene;
    args.insert(args.end(), {"--output", dir / name});
    ASSERT_EQ(RunRender(args).code, 0);
  }
  EXPECT_EQ(Slurp(dir / "a.ppm"), EncodePpm(b));
  EXPECT_EQ(Slurp(dir / "a.PNG"), EncodePng(b));
  EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"a.ppm", "a.PNG"}));
}

// Numbers are decimal, as --help says, and every finite single written with
// %.9g (as a drawing record writes them) reads back as itself.
TEST(RenderScript, DecimalNumbersRoundTripEverySingle) {
  const std::pair<const char*, float> accepted[] = {
      {"-12.5", -12.5f}, {"1.00000002e+20", 1.00000002e+20f}, {"+5", 5}, {".5", 0.5f}, {"5.", 5},
      {"1E3", 1000}, {"-0", -0.0f}, {"1e-46", 0}, {"3.40282347e+38", 3.40282347e+38f},
      // Below the smallest single: zero with the number's sign, however
      // long the exponent.
      {"-1e-50", -0.0f}, {"0.00001e-99999999999999999999", 0}, {"7.0064924e-46", 1.4e-45f}};
  for (const auto& [text, value] : accepted) {
    const RenderStep step = ParseStep(std::string("start=") + text);
    EXPECT_EQ(std::memcmp(&step.value, &value, sizeof value), 0) << text;
  }
  std::mt19937 random(5);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = random();
    if ((bits >> 23 & 0xff) == 0xff) continue;  // inf and NaN (a signalling NaN would trap)
    float f;
    std::memcpy(&f, &bits, sizeof f);
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(f));
    const RenderStep step = ParseStep(std::string("start=") + text);
    ASSERT_EQ(std::memcmp(&step.value, &f, sizeof f), 0) << text;
  }
}

// Qt sets the C library's locale from the desktop, where the decimal
// separator may be a comma: the steps read as in the C locale, and the
// renderer run under such a locale draws what it draws under C.
TEST(RenderScript, NumbersReadTheSameUnderADecimalCommaLocale) {
  const std::vector<std::string> words = {"radius=80.25", "start=-30.5e1", "ray@3,4,10.5,2,45.75", "radius=1e-50"};
  std::vector<RenderStep> expected;
  for (const std::string& word : words) expected.push_back(ParseStep(word));
  {
    testsupport::CommaLocale comma;
    ASSERT_TRUE(comma.active);
    for (size_t i = 0; i < words.size(); ++i) {
      RenderStep step;
      ASSERT_NO_THROW(step = ParseStep(words[i])) << words[i];
      EXPECT_EQ(std::memcmp(&step.value, &expected[i].value, sizeof step.value), 0) << words[i];
      EXPECT_EQ(step.length, expected[i].length) << words[i];
      EXPECT_EQ(step.angle, expected[i].angle) << words[i];
    }
  }
  ScratchDir dir("cli-comma");
  { std::ofstream(dir / "steps.txt") << "size=200x150\nradius=60.5\nstart=30.25\nRadiation1@90,70\n"; }
  const std::vector<std::string> args = {"--steps", dir / "steps.txt", "start=-12.5", "Radiation1@20,30", "--crc"};
  const Result plain = RunRender(args);
  ASSERT_EQ(plain.code, 0) << plain.err;
  ::setenv("LC_ALL", testsupport::kCommaLocale, 1);
  const Result comma = RunRender(args);
  ::unsetenv("LC_ALL");
  EXPECT_EQ(comma.code, 0) << comma.err;
  EXPECT_EQ(comma.out, plain.out);
}

struct BadInput {
  std::vector<std::string> args;
  std::string word;   // the offending word
  std::string shown = "";  // how stderr must show it, when escaped
};

// Hostile and malformed words: each ends in one line on stderr that shows
// the word (control characters escaped), status 2, and the output untouched.
TEST(ShadixRender, BadInputNamesTheWordExitsTwoAndWritesNoFile) {
  ScratchDir dir("cli-bad");
  const std::string keep = dir / "keep.png";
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
      {{"start=-INFINITY"}, "start=-INFINITY"},
      {{"radius=0x1p3"}, "radius=0x1p3"},
      {{"ray@1,1,0x10,1,0"}, "ray@1,1,0x10,1,0"},
      {{"radius=1e"}, "radius=1e"},
      {{"radius=."}, "radius=."},
      {{"radius= 5"}, "radius= 5"},
      {{"radius=5 "}, "radius=5 "},
      {{"radius=1e39"}, "radius=1e39"},
      {{"radius=-100000e99999999999999999999"}, "radius=-100000e99999999999999999999"},
      {{"clip=1,2,3"}, "clip=1,2,3"},
      {{"shade=1"}, "shade=1"},
      {{"Ver"}, "Ver"},
      {{"size=0x5"}, "size=0x5"},
      {{"size=16385x1"}, "size=16385x1"},
      {{"size=1x16385"}, "size=1x16385"},
      {{"image=" + dir / "none.png"}, "", dir / "none.png': no such file"},
      {{"--size", "0x10"}, "0x10"},
      {{"--size", "-5x10"}, "-5x10"},
      {{"--size", "100000x100000"}, "100000x100000"},
      {{"--size", "10"}, "10"},
      {{"--background", "clNope"}, "clNope"},
      {{"--frobnicate"}, "--frobnicate"},
      {{"--size"}, "--size"},
      {{"--steps"}, "--steps"},
      {{"--steps", dir / "none.txt"}, dir / "none.txt"},
      {{"--output", dir / "x.gif"}, dir / "x.gif"},
      {{"--output", dir / "no/such/dir/x.png"}, dir / "no/such/dir/x.png"},
      // Words that would forge a second line or drive the terminal.
      {{"from=clRed\nshadix-render: fake"}, "", "'from=clRed\\nshadix-render: fake'"},
      {{"to=\x1b[31mred\x1b[0m"}, "", "'to=\\x1b[31mred\\x1b[0m'"},
      {{"to=\xc2\x9b" "31m"}, "", "'to=\\xc2\\x9b31m'"},
      {{"to=\r\t\x7f\xff"}, "", "'to=\\r\\t\\x7f\\xff'"},
      {{"to=r\xc3\xa9sum\xc3\xa9"}, "", "'to=r\xc3\xa9sum\xc3\xa9'"},
      // Invisible format characters that would show the line otherwise
      // than it reads: a right-to-left override, an isolate, a zero-width
      // space and joiner, a byte order mark, a soft hyphen, a line
      // separator and a tag character; printable text beyond the ASCII
      // stays as it is.
      {{"to=\xe2\x80\xae" "cba"}, "", "'to=\\xe2\\x80\\xaecba'"},
      {{"to=a\xe2\x81\xa6" "b\xe2\x81\xa9"}, "", "'to=a\\xe2\\x81\\xa6b\\xe2\\x81\\xa9'"},
      {{"to=a\xe2\x80\x8b\xe2\x80\x8d" "b"}, "", "'to=a\\xe2\\x80\\x8b\\xe2\\x80\\x8db'"},
      {{"to=\xef\xbb\xbf" "a\xc2\xad" "b"}, "", "'to=\\xef\\xbb\\xbfa\\xc2\\xadb'"},
      {{"to=a\xe2\x80\xa8" "b\xf3\xa0\x81\x81"}, "", "'to=a\\xe2\\x80\\xa8b\\xf3\\xa0\\x81\\x81'"},
      {{"to=\xe6\x97\xa5\xe2\x80\x94\xf0\x9f\x8e\xa8"}, "", "'to=\xe6\x97\xa5\xe2\x80\x94\xf0\x9f\x8e\xa8'"},
      {{"--output", dir / "evil\n.gif"}, "", "evil\\n.gif'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    if (c.args[0] != "--output") args = {"--output", keep};
    args.push_back("Ver@1,1");
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunRender(args);
    const std::string shown = c.shown.empty() ? "'" + c.word + "'" : c.shown;
    EXPECT_EQ(r.code, 2) << shown;
    EXPECT_NE(r.err.find(shown), std::string::npos) << r.err;
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(keep), "old") << shown;
  }
  EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"keep.png"});
}

struct FailedRun {
  const char* what;
  std::vector<std::string> args;
  RunOptions options;
  const char* message;  // part of the one line on stderr
};

// Failures that are not the input's: memory that runs out and a checksum
// that cannot be printed end in one line and status 2, with no file.
TEST(ShadixRender, FailuresOfTheRunAreOneLineAndStatusTwo) {
  ScratchDir dir("cli-fail");
  const std::string out = dir / "out.png";
  RunOptions closed, full, mem150;
  closed.out = Stdout::Closed;
  full.out = Stdout::Full;
  mem150.addressSpace = 150'000'000;
  const FailedRun cases[] = {
      {"checksum to a closed standard output", {"Ver@1,1", "--crc", "--output", out}, closed, "standard output"},
      {"checksum to a full disk", {"Ver@1,1", "--crc", "--output", out}, full,
       "standard output: No space left on device"},
      {"help to a full disk", {"--help"}, full, "standard output"},
      {"the bitmap's memory", {"--size", "16384x4096", "Rect@8192,2048", "--output", out}, mem150, "memory"},
      {"a resize's memory", {"size=16384x4096", "--output", out}, mem150, "memory"},
  };
  for (const auto& c : cases) {
    if (kAddressSanitizer && c.options.addressSpace != RLIM_INFINITY) {
      std::printf("skipped under AddressSanitizer: %s\n", c.what);
      continue;
    }
    const Result r = RunRender(c.args, c.options);
    EXPECT_EQ(r.code, 2) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(LineCount(r.err), 1u) << c.what << ": " << r.err;
    EXPECT_TRUE(Entries(dir.Path()).empty()) << c.what;
  }
}

}  // namespace

// SHADIX_CPU caps the vector instruction sets the renderer uses: every cap
// draws the same bytes, and a name it does not know is reported on one
// line and otherwise ignored.
TEST(ShadixRender, EveryCpuCapDrawsTheSameBytes) {
  const std::vector<std::string> scene = {"--size", "320x200", "from=clNavy", "to=clYellow", "radius=1024",
                                          "Radiation@100,80", "start=30", "Radiation1@250,150", "from=clRed",
                                          "to=clBlue", "Rect@60,150", "Hor@200,40", "Ver@30,20", "--crc"};
  const Result native = RunRender(scene);
  ASSERT_EQ(native.code, 0) << native.err;
  struct Case {
    const char* cap;
    bool reported;
  };
  for (const Case c : {Case{"avx512", false}, Case{"avx2", false}, Case{"baseline", false}, Case{"native", false},
                       Case{"sse9", true}}) {
    ::setenv("SHADIX_CPU", c.cap, 1);
    const Result capped = RunRender(scene);
    ::unsetenv("SHADIX_CPU");
    EXPECT_EQ(capped.code, 0) << c.cap;
    EXPECT_EQ(capped.out, native.out) << c.cap;
    EXPECT_EQ(capped.err.find("SHADIX_CPU=sse9 is not one of avx512, avx2, baseline") != std::string::npos, c.reported)
        << c.cap << ": " << capped.err;
  }
}

// SHADIX_THREADS sets how many threads draw: every count draws the same
// bytes, and a value that is no count is reported on one line and
// otherwise ignored.
TEST(ShadixRender, EveryThreadCountDrawsTheSameBytes) {
  const std::vector<std::string> scene = {"--size", "640x400", "radius=700", "from=clNavy", "to=clYellow",
                                          "Radiation@300,200", "start=30", "Radiation1@100,80", "Rect@500,100",
                                          "--crc"};
  ::setenv("SHADIX_THREADS", "1", 1);
  const Result one = RunRender(scene);
  ASSERT_EQ(one.code, 0) << one.err;
  struct Case {
    const char* setting;
    bool reported;
  };
  for (const Case c : {Case{"2", false}, Case{"3", false}, Case{"8", false}, Case{"64", false}, Case{"", false},
                       Case{"0", true}, Case{"two", true}}) {
    ::setenv("SHADIX_THREADS", c.setting, 1);
    const Result r = RunRender(scene);
    EXPECT_EQ(r.code, 0) << c.setting;
    EXPECT_EQ(r.out, one.out) << c.setting;
    const std::string line = std::string("shadix: SHADIX_THREADS=") + c.setting + " is not a whole number of threads";
    EXPECT_EQ(r.err.find(line) == 0 && LineCount(r.err) == 1, c.reported) << c.setting << ": " << r.err;
    if (!c.reported) {
      EXPECT_EQ(r.err, "") << c.setting;
    }
  }
  ::unsetenv("SHADIX_THREADS");
}
