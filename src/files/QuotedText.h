// Words from the command line or a file, made safe to print in one line of
// an error message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The text between single quotes, with every control character (C0, DEL
// and C1), every invisible format character (the bidirectional controls
// U+200E/F, U+202A-U+202E and U+2066-U+2069, the zero-width characters, the
// byte order mark, the soft hyphen, the line and paragraph separators, ...)
// and every byte that is not part of valid UTF-8 written as an escape (\n,
// \t, \r, or \xNN for each of its bytes: \x1b, \xe2\x80\xae, ...) and a
// backslash as \\, so that no word can break the line, drive the terminal or
// show other text than it holds, and every escape reads one way.
std::string Quoted(const std::string& text);

// The same escaping without the quotes.
std::string Escaped(const std::string& text);

// Length of the valid UTF-8 sequence at s[i] (1 for ASCII), with its code
// point; 0 for a byte that begins none.
size_t Utf8Sequence(const std::string& s, size_t i, uint32_t* codePoint = nullptr);
