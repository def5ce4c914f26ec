// Fuzz target over shadix-render: the input is a command line, one argument
// per line.  It is parsed as the program parses it; bad input must end in
// InputError and nothing else.  A job that parses is drawn with the
// floating-point traps on, as the drawing code must bear them, on a fenced
// bitmap, and then encoded as PNG and PPM in memory (no file is written).
//
// So that each input stays quick, the image (and every size= step) is cut to
// 48 x 48, fan radii to 100 pixels (sign kept; NaN stays NaN) and the steps
// to 12.  The shapes of
// the input that matter (clips, anchors, lengths, angles, thicknesses) are
// left as they come.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/ImageFiles.h"
#include "render/PixelCrc.h"
#include "render/RenderScript.h"
#include "vcl/FloatTraps.h"
#include "vcl/SysUtils.h"

namespace {

constexpr int kFuzzSide = 48;
constexpr float kFuzzRadius = 100;
constexpr size_t kFuzzSteps = 12;

std::vector<std::string> Arguments(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(char(data[i]));
    }
  }
  if (!current.empty()) args.push_back(current);
  return args;
}

// Also drops --steps: a fuzz input must not read files or standard input.
void Bound(RenderJob& job) {
  job.width = std::min(job.width, kFuzzSide);
  job.height = std::min(job.height, kFuzzSide);
  job.steps.erase(std::remove_if(job.steps.begin(), job.steps.end(),
                                 [](const RenderStep& s) { return s.op == RenderStep::Op::Steps; }),
                  job.steps.end());
  if (job.steps.size() > kFuzzSteps) job.steps.resize(kFuzzSteps);
  for (RenderStep& step : job.steps) {
    if (step.op == RenderStep::Op::Radius && std::isgreater(std::fabs(step.value), kFuzzRadius))
      step.value = std::copysign(kFuzzRadius, step.value);
    if (step.op == RenderStep::Op::Size) {
      step.width = std::min(step.width, kFuzzSide);
      step.height = std::min(step.height, kFuzzSide);
    }
  }
}

// The size the image ends with: the job's, or that of its last size step.
void FinalSize(const RenderJob& job, int* width, int* height) {
  *width = job.width;
  *height = job.height;
  for (const RenderStep& step : job.steps)
    if (step.op == RenderStep::Op::Size) *width = step.width, *height = step.height;
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "shadix-render fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RenderJob job;
  try {
    job = ParseCommandLine(Arguments(data, size));
  } catch (const InputError&) {
    return 0;  // rejected with a message, as it should be
  }
  if (job.help) (void)UsageText();
  if (job.version) (void)VersionText();
  Bound(job);

  TBitmap::SetGuardBytes(16);
  TBitmap bitmap;
  try {
    TDrawingTraps traps;
    RenderJobInto(job, &bitmap);
  } catch (const std::exception& e) {
    Finding(e.what());
  }
  TBitmap::SetGuardBytes(0);
  int width, height;
  FinalSize(job, &width, &height);
  if (bitmap.Width() != width || bitmap.Height() != height) Finding("the image has the wrong size");
  if (!bitmap.GuardsIntact()) Finding("a byte outside the image was written");
  const std::string png = EncodePng(bitmap), ppm = EncodePpm(bitmap);
  if (png.empty() || ppm.empty()) Finding("an image did not encode");
  (void)PixelCrc(bitmap);
  return 0;
}
