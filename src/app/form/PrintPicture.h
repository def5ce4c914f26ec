// Printing the picture: the desktop's print dialog, then the picture fitted
// to the page, its proportions kept, centred.
#pragma once

#include <functional>

class QPrinter;
class QWidget;
class TBitmap;

// Asks which printer and pages; true to print on the printer as set up.
// Tests put their own answer here (a PDF file, say).
extern std::function<bool(QWidget* parent, QPrinter& printer)> AskPrinter;

// Prints the bitmap on one page; false when the user cancelled.  Throws
// when the printer cannot start a page.
bool PrintBitmap(QWidget* parent, const TBitmap& bitmap);
