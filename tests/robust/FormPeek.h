// Read-only looks at the main form's private state for the robustness
// checks: the bitmap it owns (its size after each move, its guard bytes).
//
// An explicit template instantiation may name a private member (access is
// not checked there), and a friend function defined inside it hands the
// member pointer out.  Nothing is written through it.
#pragma once

#include "app/form/Unit1.h"

namespace robust {

template <class Tag, typename Tag::type Member>
struct Expose {
  friend typename Tag::type MemberOf(Tag) { return Member; }
};

struct FormBitmapTag {
  using type = TBitmap* TForm1::*;
  friend type MemberOf(FormBitmapTag);
};
template struct Expose<FormBitmapTag, &TForm1::FBitmap>;

inline const TBitmap* FormBitmap(const TForm1* form) { return form->*MemberOf(FormBitmapTag{}); }

}  // namespace robust
