// The command line of shadix-render: options, then steps that change the
// drawing state or draw, run in order on one bitmap.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "raster/Gradient.h"
#include "raster/Urgbhsx.h"

// Bad input: the message is one line that names the offending word.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using shadix::GradientKind;

struct RenderStep {
  enum class Op { From, To, Radius, Start, Clip, ClipNone, Draw, Ray, Size, Steps } op;
  TColor colour = clBlack;  // From, To
  float value = 0;          // Radius, Start
  TRect clip;               // Clip
  GradientKind kind = GradientKind::Rect;  // Draw
  TPoint at;                // Draw, Ray
  float length = 0;         // Ray
  int32_t thickness = 0;    // Ray
  float angle = 0;          // Ray
  int32_t width = 0;        // Size
  int32_t height = 0;       // Size
  std::string file;         // Steps: a drawing record, "-" for standard input
};

struct RenderJob {
  int width = 800;
  int height = 600;
  TColor background = clWhite;
  std::string output;  // empty: no file
  bool crc = false;
  bool help = false;
  bool version = false;
  std::vector<RenderStep> steps;
};

// The drawing state, with the window's start values.
struct RenderState {
  shadix::GradientParams gradient;  // colours, radius, start angle
  bool hasClip = false;
  TRect clip;
};

// Largest accepted image side and area.
constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 64ll * 1024 * 1024;

RenderJob ParseCommandLine(const std::vector<std::string>& args);
// One step word, as on the command line or in a line of a drawing record.
RenderStep ParseStep(const std::string& word);
std::string UsageText();
std::string VersionText();

// Fills the bitmap with the background at the job's size and runs the steps.
void RenderJobInto(const RenderJob& job, TBitmap* bitmap);
// Runs one step against the state and bitmap.  A Steps step reads its
// record and runs each step in it as it is read; a bad line raises
// UsageError naming the file and the line.
void RunStep(const RenderStep& step, RenderState& state, TBitmap* bitmap);

// Whether a kind's rasteriser is available in this build.
bool KindAvailable(GradientKind kind);
bool RayAvailable();
