// Reading a file to open without freezing the window: the reading runs on a
// thread of its own while the window waits, and after a moment a box shows
// that it is reading, with Cancel.  Input to the window waits meanwhile, so
// nothing else changes the picture while the file is read.
#pragma once

#include <atomic>
#include <functional>
#include <string>

class QWidget;

// Runs job on another thread until it returns, rethrowing what it throws.
// Cancel sets the flag handed to job, which is to stop soon after; then this
// returns false once job has returned, whatever it threw.  `what` names the
// file in the box.
bool ReadInBackground(QWidget* parent, const std::string& what,
                      const std::function<void(const std::atomic<bool>& cancel)>& job);

// How long the window waits before the box shows, in milliseconds.
constexpr int kReadingBoxDelayMs = 300;

// Asks whether Open may go on with a picture too large for the undo
// history: opening it cannot be undone, and the drawing before it cannot be
// brought back; true for yes.  Tests put their own answer here.
extern std::function<bool(QWidget* parent, const std::string& path, int width, int height)> AskOpenBeyondUndo;
