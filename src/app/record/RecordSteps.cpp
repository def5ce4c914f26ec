/*
 * Turns step words such as size=800x600 or Rect@10,20 into RenderStep values and runs them against
 * a drawing state and a bitmap. ParseStep tells settings from drawings, checks the values and
 * throws InputError quoting the word. RunStep keeps settings and the clip in the RenderState,
 * where later drawings find them, so the order of the steps decides the picture. ForEachStep joins
 * reading and parsing for a whole record and places errors at their line. The file name functions
 * keep a picture's name a single word in the text.
 */
#include "app/record/RecordSteps.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/import/PictureImport.h"
#include "app/record/StepsFile.h"
#include "base/SizeLimits.h"
#include "files/QuotedText.h"
#include "raster/Urgbhsx.h"
#include "vcl/FloatTraps.h"
#include "vcl/SysUtils.h"

std::string InFolder(const std::string& folder, const std::string& name) {
  // The two parts are joined as they stand, so the folder must end in '/', as FolderOf returns it.
  // With a folder set the name must not be empty, since its first character is read; ParseStep
  // keeps to this by refusing an empty image name.
  return folder.empty() || name.front() == '/' ? name : folder + name;
}

std::string FolderOf(const std::string& path) {
  // "/a/b/c.txt" gives "/a/b/", and "c.txt" gives an empty text, which InFolder takes as the
  // working folder.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void FailOnWord(const std::string& what, const std::string& word) { throw InputError(what + ": " + Quoted(word)); }

namespace {

// The test against ' ' takes in tabs and line ends too, which would split the step's word or its
// line. '%' has to be escaped as well: a name holding "%41" would otherwise be read back with an
// "A" there.
bool NeedsEscape(unsigned char c) { return c == '%' || c <= ' ' || c == 0x7f; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}


bool ParseInt32(const std::string& text, int32_t* out) {
  // strtoll skips leading blanks by itself, so they are refused before it runs.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // errno shows a value beyond long long, the end pointer shows text left over ("12x", or a lone
  // "-"), and the range test catches what int32_t cannot hold, such as 2147483648. The output is
  // written only on success.
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = int32_t(v);
  return true;
}

// Whether the text is a decimal number: an optional sign, digits with an
// optional fraction (at least one digit in all), an optional exponent.  This
// leaves out what strtof takes beyond it: blanks, hexadecimal, inf and nan.
bool IsDecimalNumber(const std::string& text) {
  // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." alone
  // does not.
  size_t i = 0, digits = 0;
  auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (isDigit(i)) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (isDigit(i)) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An exponent mark needs a digit after it, so "1e" is refused. BelowOne relies on this when it
    // looks at the character behind the 'e'.
    if (!isDigit(i)) return false;
    while (isDigit(i)) ++i;
  }
  return i == text.size();
}

// Whether a decimal number that is not zero lies below 1 in magnitude:
// its first significant digit and its exponent place it there.
bool BelowOne(const std::string& text) {
  // For 0.00012e-50 the magnitude starts at -1, the three zeros after the point take it to -4, and
  // -4 - 50 is below 0: true. For 123e400 the three digits give 2, and 2 + 400 is not below 0:
  // false.
  size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
  long long magnitude = -1;  // the power of ten of the first significant digit
  bool fraction = false, found = false;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      fraction = true;
    } else if (!found && text[i] != '0') {
      found = true;
      // The zeros passed since the point have already set the magnitude, and digits after this one
      // cannot change it.
      if (fraction) break;
      magnitude = 0;
    } else if (found) {
      if (!fraction) ++magnitude;
    } else if (fraction) {
      --magnitude;
    }
  }
  while (i < text.size() && text[i] != 'e' && text[i] != 'E') ++i;
  long long exponent = 0;
  if (i < text.size()) {
    const bool negative = text[i + 1] == '-';
    // The exponent is capped at 1000000000, so a long row of digits cannot overflow it.
    for (size_t k = i + 1; k < text.size(); ++k)
      if (text[k] >= '0' && text[k] <= '9') exponent = std::min(exponent * 10 + (text[k] - '0'), 1000000000LL);
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent < 0;
}

// The nearest single float to a decimal number; must be finite.  Read with
// std::from_chars, which never looks at the C locale: Qt sets that from the
// desktop, and under a decimal comma strtof would stop at the '.'.
bool ParseSingle(const std::string& text, float* out) {
  // The form is checked first: from_chars would take inf and nan, and BelowOne expects text of
  // this form.
  if (!IsDecimalNumber(text)) return false;
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);  // from_chars takes no '+'
  const char* last = text.data() + text.size();
  float v = 0;
  const std::from_chars_result read = std::from_chars(first, last, v, std::chars_format::general);
  if (read.ptr != last) return false;
  if (read.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone out of range: a number too small
    // for a single rounds to zero, keeping its sign; one too large is no
    // finite single.
    if (!BelowOne(text)) return false;
    v = text[0] == '-' ? -0.0f : 0.0f;
  } else if (read.ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Empty parts are kept, so "1,,2" gives three and an empty text gives one. Callers compare the
// number of parts with what they expect, and ParseInt32 and ParseSingle refuse an empty one.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    // At the last part find returns npos, and the count passed to substr then reaches past the
    // end, which substr cuts to the rest of the text.
    const size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

TColor ParseColour(const std::string& text, const std::string& word) {
  // Only '#' with exactly six digits is read as a number; other text has to be a colour
  // identifier.
  if (text.size() == 7 && text[0] == '#') {
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
      const char c = text[i];
      if (!std::isxdigit(static_cast<unsigned char>(c))) FailOnWord("not a colour", word);
      v = v * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
    }
    // The text has red first, TColor has red in the lowest byte: #FF8000 gives r = FF, g = 80, b =
    // 00 and so 0x000080FF.
    const unsigned r = v >> 16, g = (v >> 8) & 0xFF, b = v & 0xFF;
    return TColor(r | (g << 8) | (b << 16));
  }
  if (auto c = IdentToColor(text)) return *c;
  FailOnWord("not a colour", word);
}

namespace {

// "unknown kind (Rect, Radiation, Hor, Ver, Radiation1)".
std::string UnknownKind() {
  std::string names;
  for (GradientKind kind : shadix::kGradientKinds) names += std::string(names.empty() ? "" : ", ") + shadix::KindName(kind);
  return "unknown kind (" + names + ")";
}

}  // namespace

void ParseSize(const std::string& text, const std::string& word, int32_t* width, int32_t* height) {
  const auto parts = Split(text, 'x');
  int32_t w = 0, h = 0;
  if (parts.size() != 2 || !ParseInt32(parts[0], &w) || !ParseInt32(parts[1], &h))
    FailOnWord("not a size WxH", word);
  // Both sides are known to be positive before the limit is tested, and the outputs are set only
  // after every check has passed.
  if (w <= 0 || h <= 0) FailOnWord("size must be at least 1x1", word);
  if (!shadix::SizeWithinLimit(w, h)) FailOnWord("size too large (" + shadix::SizeLimitText() + ")", word);
  *width = w;
  *height = h;
}

RenderStep ParseStep(const std::string& word) {
  RenderStep step{};
  const size_t eq = word.find('=');
  const size_t at = word.find('@');
  if (eq != std::string::npos && (at == std::string::npos || eq < at)) {
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "from" || key == "to") {
      step.op = key == "from" ? RenderStep::Op::From : RenderStep::Op::To;
      step.colour = ParseColour(value, word);
    } else if (key == "radius" || key == "start") {
      step.op = key == "radius" ? RenderStep::Op::Radius : RenderStep::Op::Start;
      if (!ParseSingle(value, &step.value)) FailOnWord("not a finite decimal number", word);
      // Above the largest radius the fans would draw nothing: refused.
      if (step.op == RenderStep::Op::Radius && std::isgreater(step.value, kMaxFanRadius))
        FailOnWord("radius too large (at most " + std::to_string(int64_t(kMaxFanRadius)) + ")", word);
    } else if (key == "size") {
      step.op = RenderStep::Op::Size;
      ParseSize(value, word, &step.width, &step.height);
    } else if (key == "clip") {
      if (value == "none") {
        step.op = RenderStep::Op::ClipNone;
      } else {
        const auto p = Split(value, ',');
        step.op = RenderStep::Op::Clip;
        // The count is tested first, so the four parts exist when they are read.
        if (p.size() != 4 || !ParseInt32(p[0], &step.clip.Left) || !ParseInt32(p[1], &step.clip.Top) ||
            !ParseInt32(p[2], &step.clip.Right) || !ParseInt32(p[3], &step.clip.Bottom))
          FailOnWord("not a clip rectangle L,T,R,B", word);
      }
    } else if (key == "image") {
      step.op = RenderStep::Op::Image;
      step.file = DecodeStepFileName(value, word);
      if (step.file.empty()) FailOnWord("not a picture file", word);
    } else {
      FailOnWord("unknown setting", word);
    }
    return step;
  }
  if (at == std::string::npos) FailOnWord("unknown step", word);
  const std::string name = word.substr(0, at);
  const auto args = Split(word.substr(at + 1), ',');
  // "ray" is taken before the name is looked up among the gradient kinds. Its length and angle may
  // have fractions; position and thickness are whole numbers.
  if (name == "ray") {
    if (!RayAvailable()) FailOnWord("rays are not available in this build", word);
    step.op = RenderStep::Op::Ray;
    if (args.size() != 5 || !ParseInt32(args[0], &step.at.X) || !ParseInt32(args[1], &step.at.Y) ||
        !ParseSingle(args[2], &step.length) || !ParseInt32(args[3], &step.thickness) ||
        !ParseSingle(args[4], &step.angle))
      FailOnWord("not a ray X,Y,LENGTH,THICKNESS,ANGLE", word);
    return step;
  }
  step.op = RenderStep::Op::Draw;
  const std::optional<GradientKind> kind = shadix::KindNamed(name);
  if (!kind) FailOnWord(UnknownKind(), word);
  step.kind = *kind;
  if (!KindAvailable(step.kind)) FailOnWord("this kind is not available in this build", word);
  if (args.size() != 2 || !ParseInt32(args[0], &step.at.X) || !ParseInt32(args[1], &step.at.Y))
    FailOnWord("not a position X,Y", word);
  return step;
}

bool KindAvailable(GradientKind) { return true; }

bool RayAvailable() { return true; }

void ForEachStep(const std::string& file,
                 const std::function<void(const std::string& word, const RenderStep& step)>& run,
                 StepsFileReader::Source source) {
  // Each step runs before the next line is read, so when a line turns out bad the steps before it
  // have already changed the state and the bitmap. A caller that must keep its picture draws into
  // another bitmap, as ReadDrawing does.
  StepsFileReader reader(file, source);
  std::string word;
  long line = 0;
  while (reader.Next(&word, &line)) {
    // An error of the line is placed at it; the error's kind stays.
    try {
      run(word, ParseStep(word));
    } catch (const EOutOfResources& e) {
      throw EOutOfResources(reader.Where(line) + e.what());
    } catch (const InputError& e) {
      throw e.At(reader.Where(line));
    }
  }
}

namespace {

// Only the folder is put back at the end; colours, radius, start angle, clip and last kind stay as
// the record left them. ParseStep has no word for Op::Steps, so a record cannot run another one
// from here.
void RunStepsFile(const std::string& file, RenderState& state, TBitmap* bitmap) {
  // Picture names in the record are read from its folder.
  struct FolderScope {
    RenderState& state;
    std::string outer;
    // A destructor does this so that the outer folder also returns when a step throws.
    ~FolderScope() { state.folder = outer; }
  } scope{state, state.folder};
  state.folder = file == "-" ? std::string() : FolderOf(file);
  ForEachStep(file, [&](const std::string&, const RenderStep& step) { RunStep(step, state, bitmap); });
}

}  // namespace

void RunStep(const RenderStep& step, RenderState& state, TBitmap* bitmap) {
  // Null means the whole bitmap. The pointer leads into the state itself and is taken anew for
  // each step, so a clip set by one step applies from the next one on.
  const TRect* clip = state.hasClip ? &state.clip : nullptr;
  switch (step.op) {
    case RenderStep::Op::From: state.gradient.from = step.colour; return;
    case RenderStep::Op::To: state.gradient.to = step.colour; return;
    case RenderStep::Op::Radius: state.gradient.radius = step.value; return;
    case RenderStep::Op::Start: state.gradient.startDeg = step.value; return;
    case RenderStep::Op::Clip: state.hasClip = true; state.clip = step.clip; return;
    case RenderStep::Op::ClipNone: state.hasClip = false; return;
    case RenderStep::Op::Ray: {
      // The traps last until the end of this case's block, so the other steps run without them.
      TDrawingTraps traps;
      DrawGradientRay(bitmap, step.at, step.length, step.thickness, step.angle, state.gradient.from,
                      state.gradient.to, clip);
      return;
    }
    case RenderStep::Op::Size: bitmap->SetSize(step.width, step.height); return;
    case RenderStep::Op::Steps: RunStepsFile(step.file, state, bitmap); return;
    case RenderStep::Op::Image: ReadPicture(InFolder(state.folder, step.file), bitmap); return;
    case RenderStep::Op::Draw: {
      // Only gradient drawings set this; a ray leaves the last kind as it was.
      state.lastKind = step.kind;
      // As the window draws for a pointer at (X, Y) in a client area of the
      // bitmap's size, with its traps.
      TDrawingTraps traps;
      shadix::DrawGradient(step.kind, state.gradient, bitmap, step.at, clip);
      return;
    }
  }
}


// "a b%.png" becomes "a%20b%25.png", while a valid UTF-8 sequence is copied whole and stays
// readable.
std::string EncodeStepFileName(const std::string& name) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x80 && !NeedsEscape(c)) {
      text += char(c);
      ++i;
      continue;
    }
    // Zero sends the byte on to be escaped: either it is ASCII that needs it, or no valid sequence
    // starts here. Only this one byte is written as %XX, and the next is judged afresh.
    if (const size_t n = c >= 0x80 ? Utf8Sequence(name, i) : 0) {
      text.append(name, i, n);
      i += n;
      continue;
    }
    text += '%';
    text += digits[c >> 4];
    text += digits[c & 15];
    ++i;
  }
  return text;
}

std::string DecodeStepFileName(const std::string& text, const std::string& word) {
  std::string name;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      name += text[i];
      continue;
    }
    // Both digits must lie inside the text: in "a%2" the '%' is at 1 and 1 + 2 is not below the
    // size 3, so the name is refused.
    const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low < 0) FailOnWord("not a file name (a % must begin %XX)", word);
    const char c = char(high * 16 + low);
    // A NUL would end the name early wherever it is passed on as a C string.
    if (c == '\0') FailOnWord("not a file name (it holds %00)", word);
    name += c;
    // With the loop's own step this passes all three characters of %XX.
    i += 2;
  }
  return name;
}
