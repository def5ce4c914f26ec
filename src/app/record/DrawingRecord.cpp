#include "app/record/DrawingRecord.h"

#include <algorithm>
#include <charconv>
#include <iterator>

std::string DrawingRecord::Colour(TColor color) {
  static const char digits[] = "0123456789abcdef";
  // A system colour is written as the value it has here, the desktop's.
  const uint32_t v = uint32_t(ColorToRGB(color));
  const uint8_t parts[] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};  // red, green, blue
  std::string text = "#";
  for (uint8_t p : parts) {
    text += digits[p >> 4];
    text += digits[p & 15];
  }
  return text;
}

namespace {

std::string Size(int width, int height) { return "size=" + std::to_string(width) + "x" + std::to_string(height); }

// The clip line that takes a replay from the clip of `last` (none at first,
// and none after an opened drawing, whose steps end without one) to the
// drawing's; empty when they agree.
std::string ClipLine(const TRecordedDrawing* last, const TRecordedDrawing& d) {
  const bool before = last && last->Clipped;
  if (!d.Clipped) return before ? "clip=none\n" : "";
  if (before && last->Clip == d.Clip) return "";
  const TRect& c = d.Clip;
  return "clip=" + std::to_string(c.Left) + "," + std::to_string(c.Top) + "," + std::to_string(c.Right) + "," +
         std::to_string(c.Bottom) + "\n";
}

// The size lines that bring a replay from last's size (none at first, or
// an opened drawing's) to width x height, through the smallest size kept in
// between when that is smaller than both.  A bitmap cut to nothing cannot
// be written as a size; 1 pixel is the nearest a replay comes.
std::string Sizes(const TRecordedDrawing* last, int width, int height, int keptWidth, int keptHeight) {
  const int fromWidth = last ? last->Width : width, fromHeight = last ? last->Height : height;
  const bool cut = keptWidth < std::min(width, fromWidth) || keptHeight < std::min(height, fromHeight);
  std::string text;
  if (cut) text += Size(std::max(std::min(keptWidth, width), 1), std::max(std::min(keptHeight, height), 1)) + "\n";
  if (cut || !last || width != last->Width || height != last->Height) text += Size(width, height) + "\n";
  return text;
}

}  // namespace

std::string DrawingRecord::Number(float value) {
  // std::to_chars never looks at the locale, which Qt sets from the
  // desktop: a decimal comma would not read back.
  char text[32];
  const auto result = std::to_chars(std::begin(text), std::end(text), value, std::chars_format::general, 9);
  return std::string(text, result.ptr);
}

void DrawingRecord::Draw(const TRecordedDrawing& drawing) { FDrawing.Drawings.push_back(drawing); }

void DrawingRecord::Commit() {
  FUndone.clear();
  FDone.push_back(std::move(FDrawing));
  FDrawing = TStep();
}

void DrawingRecord::CommitClear() {
  Commit();
  FDone.back().Clear = true;
}

void DrawingRecord::CommitOpened(std::vector<std::string> steps) {
  CommitClear();
  FDone.back().Opened = std::move(steps);
}

void DrawingRecord::Undo() {
  if (FDone.empty()) return;
  FUndone.push_back(std::move(FDone.back()));
  FDone.pop_back();
}

void DrawingRecord::Redo() {
  if (FUndone.empty()) return;
  FDone.push_back(std::move(FUndone.back()));
  FUndone.pop_back();
}

void DrawingRecord::Keep(size_t undoable, size_t redoable) {
  while (FDone.size() > undoable) {
    TStep& oldest = FDone.front();
    if (oldest.Clear) {
      FFixed.clear();
      FFixedOpened = std::move(oldest.Opened);
    }
    FFixed.insert(FFixed.end(), oldest.Drawings.begin(), oldest.Drawings.end());
    FDone.pop_front();
  }
  // The undone step farthest from the picture was undone first.
  while (FUndone.size() > redoable) FUndone.erase(FUndone.begin());
}

std::string DrawingRecord::Text(int width, int height, int keptWidth, int keptHeight) const {
  // The drawings since the newest Clear, in order.
  std::vector<const TRecordedDrawing*> drawings;
  size_t first = 0;
  for (size_t i = FDone.size(); i-- > 0;)
    if (FDone[i].Clear) {
      first = i + 1;
      break;
    }
  const bool cleared = first > 0;
  if (!cleared)
    for (const TRecordedDrawing& d : FFixed) drawings.push_back(&d);
  for (size_t i = first; i < FDone.size(); ++i)
    for (const TRecordedDrawing& d : FDone[i].Drawings) drawings.push_back(&d);
  for (const TRecordedDrawing& d : FDrawing.Drawings) drawings.push_back(&d);

  std::string text = "# Shadix drawing record\n";
  const std::vector<std::string>& opened = cleared ? FDone[first - 1].Opened : FFixedOpened;
  for (const std::string& step : opened) text += step + "\n";
  const TRecordedDrawing* last = nullptr;
  // Until the first drawing the bitmap is white, unless it was opened: a
  // cut in white loses nothing.
  auto cutCounts = [&] { return last || !opened.empty(); };
  for (const TRecordedDrawing* d : drawings) {
    text += Sizes(last, d->Width, d->Height, cutCounts() ? d->KeptWidth : d->Width,
                  cutCounts() ? d->KeptHeight : d->Height);
    if (!last || d->From != last->From) text += "from=" + Colour(d->From) + "\n";
    if (!last || d->To != last->To) text += "to=" + Colour(d->To) + "\n";
    // Compared by their bits: the text must set what the drawing used.
    if (!last || Number(d->Radius) != Number(last->Radius)) text += "radius=" + Number(d->Radius) + "\n";
    if (!last || Number(d->StartDeg) != Number(last->StartDeg)) text += "start=" + Number(d->StartDeg) + "\n";
    text += ClipLine(last, *d);
    text += std::string(shadix::KindName(d->Kind)) + "@" + std::to_string(d->X) + "," + std::to_string(d->Y) + "\n";
    last = d;
  }
  if (width > 0 && height > 0)
    text += Sizes(last, width, height, cutCounts() ? keptWidth : width, cutCounts() ? keptHeight : height);
  if (last && last->Clipped) text += "clip=none\n";
  return text;
}
