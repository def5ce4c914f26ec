#include "render/RenderScript.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/ImageFiles.h"
#include "render/QuotedText.h"
#include "render/StepsFile.h"
#include "vcl/SysUtils.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& word) {
  throw UsageError(what + ": " + Quoted(word));
}

bool ParseInt32(const std::string& text, int32_t* out) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = int32_t(v);
  return true;
}

// Whether the text is a decimal number: an optional sign, digits with an
// optional fraction (at least one digit in all), an optional exponent.  This
// leaves out what strtof takes beyond it: blanks, hexadecimal, inf and nan.
bool IsDecimalNumber(const std::string& text) {
  size_t i = 0, digits = 0;
  auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (isDigit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (isDigit(i)) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
  }
  return i == text.size();
}

// The nearest single float to a decimal number; must be finite.  The
// program never changes the C locale, so the decimal point is '.'.
bool ParseSingle(const std::string& text, float* out) {
  if (!IsDecimalNumber(text)) return false;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

TColor ParseColour(const std::string& text, const std::string& word) {
  if (text.size() == 7 && text[0] == '#') {
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
      const char c = text[i];
      if (!std::isxdigit(static_cast<unsigned char>(c))) Fail("not a colour", word);
      v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
    }
    const unsigned r = v >> 16, g = (v >> 8) & 0xFF, b = v & 0xFF;
    return TColor(r | (g << 8) | (b << 16));
  }
  if (auto c = IdentToColor(text)) return *c;
  Fail("not a colour", word);
}

// "unknown kind (Rect, Radiation, Hor, Ver, Radiation1)".
std::string UnknownKind() {
  std::string names;
  for (GradientKind kind : shadix::kGradientKinds) names += std::string(names.empty() ? "" : ", ") + shadix::KindName(kind);
  return "unknown kind (" + names + ")";
}

// WxH within the limits; errors quote the word it came in.
void ParseSize(const std::string& text, const std::string& word, int32_t* width, int32_t* height) {
  const auto parts = Split(text, 'x');
  int32_t w = 0, h = 0;
  if (parts.size() != 2 || !ParseInt32(parts[0], &w) || !ParseInt32(parts[1], &h))
    Fail("not a size WxH", word);
  if (w <= 0 || h <= 0) Fail("size must be at least 1x1", word);
  if (w > kMaxSide || h > kMaxSide || (long long)w * h > kMaxPixels)
    Fail("size too large (at most " + std::to_string(kMaxSide) + " a side and 64 Mpixel)", word);
  *width = w;
  *height = h;
}

}  // namespace

RenderStep ParseStep(const std::string& word) {
  RenderStep step{};
  const size_t eq = word.find('=');
  const size_t at = word.find('@');
  if (eq != std::string::npos && (at == std::string::npos || eq < at)) {
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "from" || key == "to") {
      step.op = key == "from" ? RenderStep::Op::From : RenderStep::Op::To;
      step.colour = ParseColour(value, word);
    } else if (key == "radius" || key == "start") {
      step.op = key == "radius" ? RenderStep::Op::Radius : RenderStep::Op::Start;
      if (!ParseSingle(value, &step.value)) Fail("not a finite decimal number", word);
    } else if (key == "size") {
      step.op = RenderStep::Op::Size;
      ParseSize(value, word, &step.width, &step.height);
    } else if (key == "clip") {
      if (value == "none") {
        step.op = RenderStep::Op::ClipNone;
      } else {
        const auto p = Split(value, ',');
        step.op = RenderStep::Op::Clip;
        if (p.size() != 4 || !ParseInt32(p[0], &step.clip.Left) || !ParseInt32(p[1], &step.clip.Top) ||
            !ParseInt32(p[2], &step.clip.Right) || !ParseInt32(p[3], &step.clip.Bottom))
          Fail("not a clip rectangle L,T,R,B", word);
      }
    } else {
      Fail("unknown setting", word);
    }
    return step;
  }
  if (at == std::string::npos) Fail("unknown step", word);
  const std::string name = word.substr(0, at);
  const auto args = Split(word.substr(at + 1), ',');
  if (name == "ray") {
    if (!RayAvailable()) Fail("rays are not available in this build", word);
    step.op = RenderStep::Op::Ray;
    if (args.size() != 5 || !ParseInt32(args[0], &step.at.X) || !ParseInt32(args[1], &step.at.Y) ||
        !ParseSingle(args[2], &step.length) || !ParseInt32(args[3], &step.thickness) ||
        !ParseSingle(args[4], &step.angle))
      Fail("not a ray X,Y,LENGTH,THICKNESS,ANGLE", word);
    return step;
  }
  step.op = RenderStep::Op::Draw;
  const std::optional<GradientKind> kind = shadix::KindNamed(name);
  if (!kind) Fail(UnknownKind(), word);
  step.kind = *kind;
  if (!KindAvailable(step.kind)) Fail("this kind is not available in this build", word);
  if (args.size() != 2 || !ParseInt32(args[0], &step.at.X) || !ParseInt32(args[1], &step.at.Y))
    Fail("not a position X,Y", word);
  return step;
}

namespace {

void FillBackground(TBitmap* bitmap, TColor background) {
  int32_t r, g, b;
  ColorToRGBParts(background, &r, &g, &b);
  const TPixel24 p{uint8_t(b), uint8_t(g), uint8_t(r)};
  for (int y = 0; y < bitmap->Height(); ++y) {
    auto* row = static_cast<TPixel24*>(bitmap->ScanLine(y));
    for (int x = 0; x < bitmap->Width(); ++x) row[x] = p;
  }
}

}  // namespace

bool KindAvailable(GradientKind) { return true; }

bool RayAvailable() { return true; }

RenderJob ParseCommandLine(const std::vector<std::string>& args) {
  RenderJob job;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) == 0 || a == "-h") {
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) Fail("missing value after option", a);
        return args[++i];
      };
      if (a == "--help" || a == "-h") {
        job.help = true;
      } else if (a == "--version") {
        job.version = true;
      } else if (a == "--crc") {
        job.crc = true;
      } else if (a == "--size") {
        const std::string& v = value();
        ParseSize(v, v, &job.width, &job.height);
      } else if (a == "--steps") {
        RenderStep step{};
        step.op = RenderStep::Op::Steps;
        step.file = value();
        if (step.file.empty()) Fail("not a steps file", step.file);
        job.steps.push_back(step);
      } else if (a == "--background") {
        const std::string& v = value();
        job.background = ParseColour(v, v);
      } else if (a == "--output") {
        job.output = value();
        ImageFormat format;
        if (job.output.empty() || !ImageFormatForPath(job.output, &format))
          Fail("output file must end in .png or .ppm", job.output);
      } else {
        Fail("unknown option", a);
      }
      continue;
    }
    job.steps.push_back(ParseStep(a));
  }
  return job;
}

static void RunStepsFile(const std::string& file, RenderState& state, TBitmap* bitmap) {
  StepsFileReader reader(file);
  std::string word;
  long line = 0;
  while (reader.Next(&word, &line)) {
    RenderStep step;
    try {
      step = ParseStep(word);
    } catch (const UsageError& e) {
      throw UsageError(reader.Where(line) + e.what());
    }
    try {
      RunStep(step, state, bitmap);
    } catch (const EOutOfResources& e) {
      throw EOutOfResources(reader.Where(line) + e.what());
    }
  }
}

void RunStep(const RenderStep& step, RenderState& state, TBitmap* bitmap) {
  const TRect* clip = state.hasClip ? &state.clip : nullptr;
  switch (step.op) {
    case RenderStep::Op::From: state.gradient.from = step.colour; return;
    case RenderStep::Op::To: state.gradient.to = step.colour; return;
    case RenderStep::Op::Radius: state.gradient.radius = step.value; return;
    case RenderStep::Op::Start: state.gradient.startDeg = step.value; return;
    case RenderStep::Op::Clip: state.hasClip = true; state.clip = step.clip; return;
    case RenderStep::Op::ClipNone: state.hasClip = false; return;
    case RenderStep::Op::Ray:
      DrawGradientRay(bitmap, step.at, step.length, step.thickness, step.angle, state.gradient.from,
                      state.gradient.to, clip);
      return;
    case RenderStep::Op::Size: bitmap->SetSize(step.width, step.height); return;
    case RenderStep::Op::Steps: RunStepsFile(step.file, state, bitmap); return;
    case RenderStep::Op::Draw:
      // As the window draws for a pointer at (X, Y) in a client area of the
      // bitmap's size.
      shadix::DrawGradient(step.kind, state.gradient, bitmap, step.at, clip);
      return;
  }
}

void RenderJobInto(const RenderJob& job, TBitmap* bitmap) {
  bitmap->SetSize(job.width, job.height);
  FillBackground(bitmap, job.background);
  RenderState state;
  for (const RenderStep& step : job.steps) RunStep(step, state, bitmap);
}

std::string VersionText() { return std::string("shadix-render ") + SHADIX_VERSION + "\n"; }

std::string UsageText() {
  return R"(Usage: shadix-render [--size WxH] [--background COLOR] [--output FILE] [--crc]
                     [--steps FILE]... STEP...

Draws Shadix gradients into an image, without a display, exactly as the
Shadix window draws them.  Steps run in order on one bitmap.

Options:
  --size WxH          image size (default 800x600; at most 16384 a side and
                      64 Mpixel in all)
  --background COLOR  colour the image starts with (default clWhite)
  --output FILE       write the image; FILE ends in .png or .ppm.  The file is
                      written whole or not at all; an existing file keeps its
                      permissions, and a symbolic link is written through.
  --crc               print the CRC-32 of the pixel bytes (blue, green, red,
                      rows top to bottom, no padding) as 8 hex digits
  --steps FILE        run the steps of a drawing record (one step a line, as
                      the window's Save Steps writes it) at this place among
                      the steps; FILE - reads standard input.  May be given
                      more than once.
  --help              show this text
  --version           show the version

Settings (they hold for the steps after them):
  from=COLOR          start colour (default clBlack)
  to=COLOR            end colour (default clWhite)
  radius=R            radius of the fan kinds (default 50.1)
  start=DEG           start angle of "Radiation1" in degrees (default 0)
  clip=L,T,R,B        draw inside this rectangle only (Right, Bottom exclusive)
  clip=none           draw over the whole image (default)
  size=WxH            resize the image as the window resizes its bitmap:
                      pixels that fit are kept, new area is white (whatever
                      --background says); same limits as --size

Drawing:
  KIND@X,Y            draw KIND for a pointer at (X, Y); KIND is one of
                      Rect, Radiation, Hor, Ver, Radiation1
  ray@X,Y,LENGTH,THICKNESS,ANGLE
                      one ray from (X, Y) from the start toward the end colour

COLOR is a colour identifier (clRed, clMoneyGreen, clBtnFace, ...) or
#RRGGBB.  R, DEG, LENGTH and ANGLE are decimal numbers (an optional sign,
digits with an optional fraction and exponent, as -12.5 or 1.5e+20; no
hexadecimal, inf or nan), read as the nearest single float; X, Y, L, T, R,
B and THICKNESS are 32-bit integers.  Angles are degrees, 0 pointing right
and 90 pointing down.

System colours (clBtnFace, clWindow, ...) come from a fixed light palette,
while the window takes them from the desktop's theme: the pictures agree
byte for byte for plain colours and #RRGGBB, and for system colours only
where the desktop's palette is the same.  A drawing record holds the RGB
values the window drew with, so its replay always agrees.

A drawing record is a text file: lines end in "\n" (or "\r\n"), blank lines
and lines starting with # are ignored, every other line is one step (no
options), at most 4096 bytes.

Examples:
  shadix-render --output ver.png Ver@300,200
  shadix-render --size 400x300 from=clNavy to=clYellow Rect@120,80 --crc
  shadix-render from=#ff0000 to=clBlue radius=200 Radiation@400,300 --output fan.png
  shadix-render --steps drawing.txt --output drawing.png

Bad input prints one line naming the offending word (and, in a drawing
record, the file and the line) and exits with code 2; so does any other
failure (a file that cannot be written, memory running out, standard output
that cannot be written).  The output file is then left as it was.
)";
}
