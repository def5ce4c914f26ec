// Which vector instruction sets the drawing code may use: what the
// processor has, capped by the SHADIX_CPU environment variable, so that
// every path can be run, tested and measured on any machine.
//
//   SHADIX_CPU=avx512     everything the processor has (the same as unset)
//   SHADIX_CPU=avx2       no AVX-512: the AVX2 kernels where there are any
//   SHADIX_CPU=baseline   no AVX at all: the paths every x86-64 processor runs
//
// The cap only ever lowers what is used: SHADIX_CPU=avx512 on a processor
// without it runs what the processor has.  Every family of vector kernels
// fills its dispatch table from ActiveCpuLevel() and nothing else.
#pragma once

#include "base/TargetCpu.h"

namespace shadix {

enum class CpuLevel { Baseline, Avx2, Avx512 };

// What this processor runs: AVX2 with FMA, AVX-512 with its F, VL, BW and
// DQ parts (and AVX2), or neither.
CpuLevel ProcessorCpuLevel();

// The processor's level, capped by SHADIX_CPU (read once) or by
// CapCpuLevel.
CpuLevel ActiveCpuLevel();

// Caps the level from now on, in place of SHADIX_CPU (tests that force
// each path in one process; never while a drawing runs).  A cap above the
// processor's level is held to it.
void CapCpuLevel(CpuLevel cap);

// "avx512", "avx2" or "baseline".
const char* CpuLevelName(CpuLevel level);

// Reads a level by its name; false for anything else.
bool CpuLevelFromName(const char* name, CpuLevel& level);

// The one dispatch style of every kernel family: a table of the family's
// functions, filled once per level by the family's Fill (which puts in a
// kernel only where the level allows its instruction set, and the plain
// path elsewhere); a call picks the table of the active level.  The tables
// never change, so drawing threads read them freely.
template <class Table, Table (*Fill)(CpuLevel)>
const Table& DispatchTable() {
  static const Table tables[] = {Fill(CpuLevel::Baseline), Fill(CpuLevel::Avx2), Fill(CpuLevel::Avx512)};
  return tables[static_cast<int>(ActiveCpuLevel())];
}

}  // namespace shadix
