// shadix-render: draws Shadix gradients into an image file or a checksum.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "render/ErrorLines.h"
#include "render/ImageFiles.h"
#include "render/PixelCrc.h"
#include "render/RenderScript.h"
#include "render/StandardStreams.h"
#include "vcl/SysUtils.h"

namespace {

int Run(const std::vector<std::string>& args, bool stdoutOpen) {
  const RenderJob job = ParseCommandLine(args);
  if (job.help) {
    PrintToStandardOutput(UsageText(), stdoutOpen);
    return 0;
  }
  if (job.version) {
    PrintToStandardOutput(VersionText(), stdoutOpen);
    return 0;
  }
  if (job.steps.empty() && job.output.empty() && !job.crc) {
    std::cerr << "shadix-render: nothing to do (try --help)\n";
    return 2;
  }
  TBitmap bitmap;
  RenderJobInto(job, &bitmap);
  // The checksum goes first: when it cannot be printed, the run fails
  // before any file is touched.
  if (job.crc) {
    char line[16];
    std::snprintf(line, sizeof line, "%08x\n", PixelCrc(bitmap));
    PrintToStandardOutput(line, stdoutOpen);
  }
  if (!job.output.empty()) WriteImageFile(job.output, bitmap);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool stdoutOpen = ClaimStandardStreams();
  // A closed pipe on standard output is an error of the write, reported as
  // such, rather than a silent end.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Every failure, memory running out included, ends in one line and
  // status 2; the output file is then left as it was.
  try {
    return Run(args, stdoutOpen);
  } catch (...) {
    std::cerr << "shadix-render: " << ErrorLine(std::current_exception()) << "\n";
  }
  return 2;
}
