// How many processors this process may really use: the machine's count
// says nothing of a `taskset` mask or a container's CPU quota, and drawing
// threads beyond what the process gets only wait for each other.
// Plain C++ over Linux interfaces: the drawing core never sees Qt.
#pragma once

#include <string>
#include <string_view>

namespace shadix {

// The processors of this thread's affinity mask (sched_getaffinity), no
// more than the cgroup v2 CPU quota of the process allows (cpu.max of its
// cgroup and of every cgroup above it, the smallest, rounded up to whole
// processors); at least 1.
int UsableProcessors();

// The pieces, each on its own for the tests.

// The processors of the calling thread's affinity mask; 0 where it cannot
// be read.
int AffinityProcessors();

// The whole processors a cpu.max text ("QUOTA PERIOD", in microseconds)
// allows, rounded up: "150000 100000" gives 2.  0 for no limit ("max ...")
// and for text that is not a quota.
int CpuMaxProcessors(std::string_view cpuMax);

// The folder of this process's cgroup v2, from the texts of
// /proc/self/mountinfo (where the cgroup2 file system is mounted, and which
// of its folders the mount shows) and /proc/self/cgroup (the "0::PATH"
// line).  The mount point itself is returned in mount.  Empty where there
// is no cgroup2 mount or no v2 line, or the cgroup lies outside the mount.
std::string CgroupFolder(std::string_view mountinfo, std::string_view cgroup, std::string* mount);

// The smallest quota of the cpu.max files from folder up to mount (both
// included; a folder without the file sets no limit), as CpuMaxProcessors
// counts it; 0 where none sets a limit.
int CgroupQuotaProcessors(const std::string& folder, const std::string& mount);

}  // namespace shadix
