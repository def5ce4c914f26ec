// The command line of shadix-render: options, then steps that change the
// drawing state or draw (app/record/RecordSteps), run in order on one
// bitmap.
#pragma once

#include <string>
#include <vector>

#include "app/record/RecordSteps.h"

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

RenderJob ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();

// Fills the bitmap with the background at the job's size and runs the steps.
void RenderJobInto(const RenderJob& job, TBitmap* bitmap);
