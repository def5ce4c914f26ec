// Floating-point traps around our own drawing code.
//
// The drawing code runs with the invalid-operation, division-by-zero and
// overflow exceptions unmasked, so a fault stops the program where it
// happens.  Qt's own code is not written for that, so the traps are on only
// inside this guard.  Flags raised earlier are cleared first: on the x87 an
// unmasked exception whose flag is already set fires at the next
// instruction.
#pragma once

#include <fenv.h>

class TDrawingTraps {
 public:
  TDrawingTraps() : FSaved(fegetexcept()) {
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  ~TDrawingTraps() {
    feclearexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT);
    if (FSaved > 0) feenableexcept(FSaved);
  }
  TDrawingTraps(const TDrawingTraps&) = delete;
  TDrawingTraps& operator=(const TDrawingTraps&) = delete;

 private:
  int FSaved;
};
