// Golden checksums: every scene of every group must draw exactly the bytes
// it drew when the golden files were made.  After an intended change of
// pixels, regenerate them with
//   build/tests/shadix_golden_regen tests/golden
// and say in the commit why the pixels changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/GoldenScenes.h"

namespace {

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, EverySceneDrawsItsRecordedBytes) {
  const std::string group = GetParam();
  if (!golden::GroupAvailable(group)) GTEST_SKIP() << group << " is not drawn by this build";
  std::ifstream in(std::string(SHADIX_GOLDEN_DIR) + "/" + group + ".txt");
  ASSERT_TRUE(in) << "no golden file for " << group << "; regenerate with shadix_golden_regen";

  std::vector<uint32_t> expected;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    expected.push_back(uint32_t(std::stoul(line.substr(0, 8), nullptr, 16)));
  }
  const auto scenes = golden::Scenes(group, golden::kScenesPerGroup);
  ASSERT_EQ(expected.size(), scenes.size());
  int failures = 0;
  for (size_t i = 0; i < scenes.size(); ++i) {
    const uint32_t crc = golden::SceneCrc(scenes[i]);
    if (crc != expected[i] && ++failures <= 5) {
      char got[9];
      std::snprintf(got, sizeof got, "%08x", crc);
      ADD_FAILURE() << "scene " << i << " drew " << got << ":\n  " << golden::Describe(scenes[i]);
    }
  }
  EXPECT_EQ(failures, 0) << "scenes of " << group << " changed";
}

INSTANTIATE_TEST_SUITE_P(Groups, Golden, ::testing::ValuesIn(golden::Groups()),
                         [](const auto& info) { return info.param; });

}  // namespace
