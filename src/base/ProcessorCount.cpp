/*
 * Works out a thread count from two independent limits: the affinity mask, and the CPU quotas of
 * the process's cgroup and its ancestors. The texts under /proc are parsed into a folder and its
 * mount point, and the walk then goes from that folder up to the mount, reading cpu.max at each
 * step. Throughout, 0 stands for "no limit known", so a missing file or odd text drops out of the
 * result instead of failing.
 */
#include "base/ProcessorCount.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace shadix {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty text, which the parsers below take as no mount, no
  // cgroup or no limit.
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fields of one line, split at blanks.
std::vector<std::string_view> Fields(std::string_view line) {
  // The fields are views into line, so they last only as long as its text. Runs of blanks give no
  // empty fields.
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// A path of mountinfo, whose blanks, tabs, newlines and backslashes are
// written as octal escapes (\040).
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size()) {
      int value = 0;
      bool octal = true;
      for (size_t k = 1; k <= 3; ++k) {
        if (s[i + k] < '0' || s[i + k] > '7') octal = false;
        // For \040 the value goes 0, 4, 32: a blank.
        value = value * 8 + (s[i + k] - '0');
      }
      if (octal) {
        out += char(value);
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

template <class Each>
void ForEachLine(std::string_view text, Each each) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    each(text.substr(at, end - at));
    at = end + 1;
  }
}

bool ReadCount(std::string_view s, int64_t& value) {
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, value);
  // The number must fill the whole field: "max" fails at once, and "100x" stops short of the end.
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

int AffinityProcessors() {
  // A mask large enough for the machine: grown until the kernel takes it.
  for (size_t cpus = 1024; cpus <= (size_t(1) << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) return 0;
    const size_t bytes = CPU_ALLOC_SIZE(cpus);
    const bool read = sched_getaffinity(0, bytes, set) == 0;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) return count;
    // EINVAL means the mask was too small for the kernel, so the size doubles; another error ends
    // the search.
    if (errno != EINVAL) return 0;
  }
  return 0;
}

int CpuMaxProcessors(std::string_view cpuMax) {
  while (!cpuMax.empty() && (cpuMax.back() == '\n' || cpuMax.back() == ' ')) cpuMax.remove_suffix(1);
  const std::vector<std::string_view> fields = Fields(cpuMax);
  if (fields.empty() || fields.size() > 2) return 0;
  int64_t quota = 0, period = 100000;  // the period the kernel assumes when it is left out
  if (!ReadCount(fields[0], quota) || quota <= 0) return 0;
  if (fields.size() == 2 && (!ReadCount(fields[1], period) || period <= 0)) return 0;
  // Rounds up without adding to quota, which could overflow. A quota of 50000 in 100000 gives 0 +
  // 1 = 1, so a real quota never turns into 0, the sign of no limit.
  const int64_t whole = quota / period + (quota % period != 0);
  return int(std::min<int64_t>(whole, 1 << 20));
}

std::string CgroupFolder(std::string_view mountinfo, std::string_view cgroup, std::string* mount) {
  std::string root, point;
  ForEachLine(mountinfo, [&](std::string_view line) {
    if (!point.empty()) return;
    const std::vector<std::string_view> f = Fields(line);
    // ID PARENT MAJOR:MINOR ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER-OPTIONS
    const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
    // The number of optional fields varies, so the type is looked for just after the lone dash,
    // not at a fixed place.
    if (f.size() < 5 || dash == f.end() || dash + 1 == f.end() || dash[1] != "cgroup2") return;
    // Unescaped only after the split, since a blank inside a path would otherwise cut it in two.
    root = Unescape(f[3]);
    point = Unescape(f[4]);
  });
  std::string path;
  bool found = false;
  ForEachLine(cgroup, [&](std::string_view line) {
    if (!found && line.substr(0, 3) == "0::") {
      path = std::string(line.substr(3));
      found = true;
    }
  });
  if (point.empty() || !found || path.empty() || path[0] != '/') return {};
  // The cgroup's path counts from the hierarchy's root; the mount shows
  // the hierarchy from its folder root on.
  if (root != "/") {
    // The prefix must end at a whole folder name: root /a covers /a and /a/b but not /ab. With the
    // mount at /m, /a/b becomes /m/b.
    if (path.compare(0, root.size(), root) != 0 || (path.size() > root.size() && path[root.size()] != '/')) return {};
    path.erase(0, root.size());
  }
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (mount) *mount = point;
  return point == "/" ? (path.empty() ? "/" : path) : point + path;
}

int CgroupQuotaProcessors(const std::string& folder, const std::string& mount) {
  if (folder.empty() || folder.compare(0, mount.size(), mount) != 0) return 0;
  int smallest = 0;
  std::string at = folder;
  for (;;) {
    const int limit = CpuMaxProcessors(ReadFile(at + (at == "/" ? "" : "/") + "cpu.max"));
    // A 0 from a folder without a limit must not win as the smallest.
    if (limit > 0 && (smallest == 0 || limit < smallest)) smallest = limit;
    if (at.size() <= mount.size()) break;
    const size_t slash = at.rfind('/');
    if (slash == std::string::npos) break;
    // Keeps at least the leading slash, so the parent of /a is / and not an empty string.
    at.erase(std::max<size_t>(slash, 1));
    if (at.size() < mount.size()) break;
  }
  return smallest;
}

int UsableProcessors() {
  int count = AffinityProcessors();
  std::string mount;
  const std::string folder = CgroupFolder(ReadFile("/proc/self/mountinfo"), ReadFile("/proc/self/cgroup"), &mount);
  const int quota = CgroupQuotaProcessors(folder, mount);
  // A count of 0 means the mask could not be read, so the quota alone decides; with neither known
  // the result is 1.
  if (quota > 0 && (count == 0 || quota < count)) count = quota;
  return std::max(count, 1);
}

}  // namespace shadix
