// A deterministic set of random scenes for each drawing kind, written as
// shadix-render command lines, and the CRC of what each draws.  The golden
// files in tests/golden/ hold one CRC per scene, so that any change of any
// byte names the scene that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace golden {

// The groups of scenes: the five kinds and single rays.
const std::vector<std::string>& Groups();

// The scenes of a group: each is the argument list of shadix-render.
std::vector<std::vector<std::string>> Scenes(const std::string& group, int count);

// Whether this build can draw the group.
bool GroupAvailable(const std::string& group);

// Renders a scene as shadix-render would and returns the pixel CRC.
uint32_t SceneCrc(const std::vector<std::string>& args);

std::string Describe(const std::vector<std::string>& args);

constexpr int kScenesPerGroup = 2000;

}  // namespace golden
