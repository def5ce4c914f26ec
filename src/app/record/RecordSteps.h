// The steps of a drawing: words that change the drawing state or draw, as
// shadix-render takes them on its command line and as a drawing record
// holds them one a line.  Both programs parse and run them here, so a
// record replays in the window to the same bytes as in the renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/record/StepsFile.h"
#include "files/Errors.h"
#include "raster/Gradient.h"

using shadix::GradientKind;
using shadix::InputError;

struct RenderStep {
  enum class Op { From, To, Radius, Start, Clip, ClipNone, Draw, Ray, Size, Steps, Image } op;
  TColor colour = clBlack;  // From, To
  float value = 0;          // Radius, Start
  TRect clip;               // Clip
  GradientKind kind = GradientKind::Rect;  // Draw
  TPoint at;                // Draw, Ray
  float length = 0;         // Ray
  int32_t thickness = 0;    // Ray
  float angle = 0;          // Ray
  int32_t width = 0;        // Size
  int32_t height = 0;       // Size
  std::string file;         // Steps: a drawing record, "-" for standard input; Image: a picture
};

// The drawing state, with the window's start values.
struct RenderState {
  shadix::GradientParams gradient;  // colours, radius, start angle
  bool hasClip = false;
  TRect clip;
  // The kind drawn last, if any: where the window goes on from.
  std::optional<GradientKind> lastKind;
  // Relative picture names in a record are read from the record's folder;
  // empty: from the working folder.
  std::string folder;
};

// One step word, as on the command line or in a line of a drawing record.
RenderStep ParseStep(const std::string& word);
// Runs one step against the state and bitmap: how both programs replay a
// step.  Drawing steps run with the floating-point traps on, as the
// window's drawing does (vcl/FloatTraps.h); reading a picture does not,
// since Qt's image readers are not written for them.  A Steps step reads
// its record and runs each step in it as it is read; a bad line raises
// InputError naming the file and the line.
void RunStep(const RenderStep& step, RenderState& state, TBitmap* bitmap);

// Reads a drawing record ("-": standard input) a line at a time: each step
// is parsed, then handed to run with its word.  A bad line, or an error
// that run raises (InputError, EOutOfResources), names the file and the
// line.  The window reads only a regular file (see StepsFileReader).
void ForEachStep(const std::string& file,
                 const std::function<void(const std::string& word, const RenderStep& step)>& run,
                 StepsFileReader::Source source = StepsFileReader::Source::AnyFile);

// Pieces of the step grammar the renderer's options share.
[[noreturn]] void FailOnWord(const std::string& what, const std::string& word);
// WxH within the limit; errors quote the word it came in.
void ParseSize(const std::string& text, const std::string& word, int32_t* width, int32_t* height);
// #RRGGBB or a colour identifier.
TColor ParseColour(const std::string& text, const std::string& word);

// A file name as the value of an image= step: '%', blanks, control
// characters, DEL and every byte that is not part of valid UTF-8 written as
// %XX, so that the step stays one word on one line of text.  Reading takes
// back every %XX: a name is bytes, whatever their encoding.
std::string EncodeStepFileName(const std::string& name);
std::string DecodeStepFileName(const std::string& text, const std::string& word);

// The folder part of a path, with its last '/'; empty for a bare name.
std::string FolderOf(const std::string& path);
// A name as found from a folder (empty: the working folder); an absolute
// name stays as it is.
std::string InFolder(const std::string& folder, const std::string& name);

// Whether a kind's rasteriser is available in this build.
bool KindAvailable(GradientKind kind);
bool RayAvailable();
