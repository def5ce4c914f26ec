// Writes the golden files: one CRC per scene, with the scene beside it.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "support/GoldenScenes.h"

// Rewrites one golden text file per group in the directory given as the only argument, each line
// holding a scene's CRC and its command line. A group this build cannot draw keeps its old file,
// and the exit code is still 0.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: shadix_golden_regen DIR\n";
    return 2;
  }
  for (const auto& group : golden::Groups()) {
    if (!golden::GroupAvailable(group)) {
      std::cout << group << ": not drawn by this build, skipped\n";
      continue;
    }
    std::ofstream out(std::string(argv[1]) + "/" + group + ".txt");
    out << "# crc of each scene, then the scene\n";
    for (const auto& scene : golden::Scenes(group, golden::kScenesPerGroup)) {
      // Eight hex digits and the terminator; a CRC of 0x1a2b is padded to 00001a2b.
      char crc[9];
      std::snprintf(crc, sizeof crc, "%08x", golden::SceneCrc(scene));
      out << crc << " " << golden::Describe(scene) << "\n";
    }
    std::cout << group << ": written\n";
  }
  return 0;
}
