// shadix-render: draws Shadix gradients into an image file or a checksum.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ImageFiles.h"
#include "PixelCrc.h"
#include "RenderScript.h"
#include "vcl/SysUtils.h"

// Parses, draws, writes the file and only then prints the checksum, so a failed write ends with
// status 2 and no checksum.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const RenderJob job = ParseCommandLine(args);
    if (job.help) {
      std::cout << UsageText();
      return 0;
    }
    if (job.version) {
      std::cout << VersionText();
      return 0;
    }
    // A job without steps still runs when --output or --crc is given, and yields the plain
    // background.
    if (job.steps.empty() && job.output.empty() && !job.crc) {
      std::cerr << "shadix-render: nothing to do (try --help)\n";
      return 2;
    }
    TBitmap bitmap;
    RenderJobInto(job, &bitmap);
    if (!job.output.empty()) {
      // ParseCommandLine let through only names with a known format, so the call below replaces
      // this starting value. The whole encoded image is then held in memory before the write.
      ImageFormat format = ImageFormat::Png;
      ImageFormatForPath(job.output, &format);
      const std::string bytes = format == ImageFormat::Png ? EncodePng(bitmap) : EncodePpm(bitmap);
      if (!WriteFileAtomically(job.output, bytes)) {
        std::cerr << "shadix-render: cannot write the output file: '" << job.output << "'\n";
        return 2;
      }
    }
    if (job.crc) std::printf("%08x\n", PixelCrc(bitmap));
    return 0;
  } catch (const UsageError& e) {
    std::cerr << "shadix-render: " << e.what() << "\n";
    return 2;
  } catch (const Exception& e) {
    std::cerr << "shadix-render: " << e.what() << "\n";
    return 2;
  }
}
