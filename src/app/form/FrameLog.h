// A line on standard error for every frame the window draws and shows,
// when SHADIX_FRAME_LOG is set (to anything but empty): the frame's time on
// the steady clock in microseconds, for measuring how fast the window
// draws live (scripts/window-bench).  The first line names the drawing
// threads.  Nothing else changes.
#pragma once

void LogFrameShown();
