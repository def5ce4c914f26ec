#include "files/QuotedText.h"

#include <cstdint>
#include <cstdio>

namespace {

void Hex(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02x", c);
  out += buf;
}

// Invisible characters that change how a terminal lays out or shows the
// text around them: Unicode's format characters (general category Cf:
// the bidirectional overrides, embeddings and isolates, the zero-width
// characters, the byte order mark, the soft hyphen, the tag characters,
// ...) and the line and paragraph separators.  A word holding U+202E could
// otherwise show its end first and pass for another word.
bool IsFormatCharacter(uint32_t cp) {
  static const uint32_t ranges[][2] = {
      {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},
      {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x180e, 0x180e},   {0x200b, 0x200f},   {0x2028, 0x202e},
      {0x2060, 0x2064},   {0x2066, 0x206f},   {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd},
      {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
      {0xe0020, 0xe007f},
  };
  for (const auto& range : ranges)
    if (range[0] <= cp && cp <= range[1]) return true;
  return false;
}

// Length of the valid UTF-8 sequence at s[i] that encodes a printable code
// point (not a C0 or C1 control, not DEL, not a format character), or 0.
size_t PrintableSequence(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return c >= 0x20 && c < 0x7f ? 1 : 0;
  uint32_t cp = 0;
  const size_t n = Utf8Sequence(s, i, &cp);
  // The C1 controls (U+0080 to U+009F, which some terminals obey) are
  // escaped too.
  return n == 0 || cp < 0xa0 || IsFormatCharacter(cp) ? 0 : n;
}

}  // namespace

size_t Utf8Sequence(const std::string& s, size_t i, uint32_t* codePoint) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  const size_t n = c < 0x80 ? 1 : c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  uint32_t cp = n == 1 ? c : c & (0x7f >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3f);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[n] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return 0;
  if (codePoint) *codePoint = cp;
  return n;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    if (const size_t n = PrintableSequence(text, i)) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: Hex(out, c); break;
    }
    ++i;
  }
  return out;
}

std::string Quoted(const std::string& text) { return "'" + Escaped(text) + "'"; }
