// The drawing record: every drawing since the start or the last Clear, as
// a text of steps that shadix-render replays to the same bytes.
//
// The record follows the picture's history step by step: drawings join the
// step being drawn, a finished step can be undone and redone, and a step
// that can no longer be undone stays in the record for good.  A Clear cuts
// everything before it; undoing the Clear brings it back.  An opened
// drawing record or picture cuts the same way, and its steps then begin the
// text.
//
// The text is one step a line: the comment "# Shadix drawing record", then
// for each drawing the settings whose values differ from what the text set
// last (all of them before the first drawing), then KIND@X,Y with the
// position the window drew for.  A drawing clipped to the selection has
// clip=L,T,R,B before it, and the first one after it clip=none; the text
// never ends with a clip set, so it leaves a replay as it found it.  A
// size=WxH line at the end brings a replay to the bitmap's size when it
// changed after the last drawing.
// A bitmap that shrank and grew again between two drawings lost what lay
// beyond its smallest size: the text then goes through that size too.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "raster/Gradient.h"
#include "vcl/Colors.h"

// One drawing as the window made it.
struct TRecordedDrawing {
  shadix::GradientKind Kind = shadix::GradientKind::Rect;
  // The position DrawGradient took: the pointer ("Hor" too before it counts
  // its row from the bottom), or under a clip the anchor held inside it.
  int X = 0, Y = 0;
  // The clip rectangle the drawing was made with, if any.
  bool Clipped = false;
  TRect Clip;
  // The colours as RGB values (0x00BBGGRR), system colours resolved.
  TColor From = 0, To = 0;
  float Radius = 0;
  float StartDeg = 0;
  // The bitmap's size when drawn, and the smallest width and height it had
  // since the drawing before (pixels beyond them were cut off; the most
  // int holds: nothing was).
  int Width = 0, Height = 0;
  int KeptWidth = INT_MAX, KeptHeight = INT_MAX;
};

class DrawingRecord {
 public:
  // A drawing of the step being drawn.
  void Draw(const TRecordedDrawing& drawing);
  // The step being drawn is finished; steps undone before are gone.
  void Commit();
  // A Clear as a finished step of its own.
  void CommitClear();
  // An opened drawing as a finished step of its own: the text starts anew
  // with these step lines.
  void CommitOpened(std::vector<std::string> steps);
  // The newest finished step is undone, or the step undone last is redone.
  void Undo();
  void Redo();
  // Keeps as many steps as the picture's history: older finished steps can
  // no longer be undone and stay for good; the farthest undone ones go.
  void Keep(size_t undoable, size_t redoable);

  size_t UndoCount() const { return FDone.size(); }
  size_t RedoCount() const { return FUndone.size(); }

  // The text of the record, for a bitmap now of width x height (0 x 0 when
  // it has no size yet) that kept keptWidth x keptHeight of its pixels
  // since the last drawing.
  std::string Text(int width, int height) const { return Text(width, height, width, height); }
  std::string Text(int width, int height, int keptWidth, int keptHeight) const;

  // The text of one number the way the record writes it: the shortest
  // general form with 9 significant digits ("%.9g" in the C locale), which
  // reads back as the same single.
  static std::string Number(float value);
  // The text of a colour: "#rrggbb", a system colour resolved through the
  // palette the window draws with (the renderer's is a fixed one).
  static std::string Colour(TColor color);

 private:
  struct TStep {
    bool Clear = false;
    std::vector<std::string> Opened;  // a Clear that opened these steps
    std::vector<TRecordedDrawing> Drawings;
  };
  // Drawings of steps that can no longer be undone, since the last Clear,
  // and the steps that Clear opened.
  std::vector<TRecordedDrawing> FFixed;
  std::vector<std::string> FFixedOpened;
  std::deque<TStep> FDone;
  std::vector<TStep> FUndone;
  TStep FDrawing;
};
