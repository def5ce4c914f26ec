// The question where to save, asked with the desktop's file dialog.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QWidget;

struct TSaveQuestion {
  std::string Title;
  // The name offered: a bare name, or the full path saved to last.
  std::string FileName;
  // "PNG image (*.png)" and so on; the first is chosen at first.  A name
  // typed without an extension gets the chosen filter's.
  std::vector<std::string> Filters;
};

// Asks; the path chosen, or empty when the user cancels.  The dialog asks
// before it replaces an existing file.  Tests put their own answer here.
extern std::function<std::string(QWidget* parent, const TSaveQuestion& question)> AskSaveFileName;
