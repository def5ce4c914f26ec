/*
 * Turns the words of the command line into a RenderJob and then plays that job onto a bitmap.
 * ParseCommandLine only collects, keeping the steps in the order of the words; the bitmap is not
 * touched until RenderJobInto. That function prepares the canvas and passes one RenderState
 * through all the steps, which is how a setting reaches the steps after it. The help and version
 * texts are returned as strings, for the caller to print.
 */
#include "render/RenderScript.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/ImageFiles.h"
#include "colour/ColourModel.h"
#include "files/QuotedText.h"
#include "app/record/StepsFile.h"
#include "vcl/SysUtils.h"

namespace {

// Resolves the colour once and overwrites every pixel, so nothing of the earlier contents remains.
// The parts go in as blue, green, red: #ff8000 is stored as 00, 80, ff.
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

// Options may stand anywhere among the steps. A repeated --size, --background or --output replaces
// the earlier value, while --steps and plain steps add up. Help and version only set flags, so a
// bad word after them still fails.
RenderJob ParseCommandLine(const std::vector<std::string>& args) {
  RenderJob job;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Searching from position 0 matches only a prefix. Words with a single dash, other than -h, go
    // on to ParseStep.
    if (a.rfind("--", 0) == 0 || a == "-h") {
      // Takes the next word whatever it looks like and moves i onto it, so the loop does not read
      // it again: for "--size 400x300 Hor@5,5", i goes from 0 to 1 here and the loop resumes at 2.
      // The index stays in range only because FailOnWord does not return.
      auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) FailOnWord("missing value after option", a);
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
        // Only the name is stored, as a step of its own, so the record keeps its place: "Hor@1,1
        // --steps a.txt Ver@2,2" gives three steps in that order.
        RenderStep step{};
        step.op = RenderStep::Op::Steps;
        step.file = value();
        if (step.file.empty()) FailOnWord("not a steps file", step.file);
        job.steps.push_back(step);
      } else if (a == "--background") {
        const std::string& v = value();
        job.background = ParseColour(v, v);
      } else if (a == "--output") {
        job.output = value();
        // The format itself is dropped; the check makes a bad name fail before anything is drawn.
        ImageFormat format;
        if (job.output.empty() || !ImageFormatForPath(job.output, &format))
          FailOnWord("output file must end in .png or .ppm", job.output);
      } else {
        FailOnWord("unknown option", a);
      }
      continue;
    }
    job.steps.push_back(ParseStep(a));
  }
  return job;
}

// The size comes first because the fill covers the bitmap's current width and height, and the fill
// comes before the steps because it would paint over them. The state is new on each call, so no
// settings carry over between jobs.
void RenderJobInto(const RenderJob& job, TBitmap* bitmap) {
  bitmap->SetSize(job.width, job.height);
  FillBackground(bitmap, job.background);
  RenderState state;
  for (const RenderStep& step : job.steps) RunStep(step, state, bitmap);
}

std::string VersionText() { return std::string("shadix-render ") + SHADIX_VERSION + "\n"; }

std::string UsageText() {
  // In a raw string the \n of the text prints as a backslash and an n. The defaults 800x600 and
  // clWhite repeat those in RenderJob and must change with them.
  return R"(Usage: shadix-render [--size WxH] [--background COLOR] [--output FILE] [--crc]
                     [--steps FILE]... STEP...

Draws Shadix gradients into an image, without a display, exactly as the
Shadix window draws them.  Steps run in order on one bitmap.

Options:
  --size WxH          image size (default 800x600; at most 16384 a side)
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
  radius=R            radius of the fan kinds (default 50.1, at most 100000)
  start=DEG           start angle of "Radiation1" in degrees (default 0)
  clip=L,T,R,B        draw inside this rectangle only (Right, Bottom exclusive)
  clip=none           draw over the whole image (default)
  size=WxH            resize the image as the window resizes its bitmap:
                      pixels that fit are kept, new area is white (whatever
                      --background says); same limits as --size
  image=FILE          the picture in FILE (PNG, JPEG, BMP, ... any format
                      the window opens) becomes the image, at its own size;
                      transparent parts are laid over white.  In FILE, %XX
                      stands for the byte XX (%20 a blank, %25 a '%'); in a
                      drawing record, a relative FILE is found beside the
                      record.  The window's Open writes this step.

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
