// Keys of paint programs for the two colours: X swaps them, O picks the
// start colour from the picture under the pointer, Shift+O the end colour.
// They reach the form only when the focused control does not take the key
// itself (an edit's text, a colour box's search by name).
#pragma once

#include <functional>

class TForm;

struct TColourKeys {
  std::function<void()> Swap;
  std::function<void(bool endColour)> Pick;
};

void AddColourKeys(TForm* form, TColourKeys keys);
