// The questions of Open: which file, and whether Save may write over an
// opened picture in a format that loses detail or at another size.
#pragma once

#include <functional>
#include <string>

class QWidget;

// Asks for a drawing record or a picture to open, starting in the folder of
// `near` (a path opened or saved last, or empty); the path chosen, or empty
// when the user cancels.  Tests put their own answer here.
extern std::function<std::string(QWidget* parent, const std::string& near)> AskOpenFileName;

// Asks whether Save may replace the picture `path`, whose format keeps
// only an approximation of the pixels; true for yes.  Tests put their own
// answer here.
extern std::function<bool(QWidget* parent, const std::string& path)> AskReplaceLossyPicture;

// The size of a picture file and the size Save would write it at.
struct TPictureSizes {
  int FileWidth, FileHeight;
  int Width, Height;
};
// Asks whether Save may write the picture `path` at another size than the
// file has; true for yes.  Tests put their own answer here.
extern std::function<bool(QWidget* parent, const std::string& path, const TPictureSizes& sizes)> AskSaveAtNewSize;
