// Words from the command line or a file, made safe to print in one line of
// an error message.
#pragma once

#include <string>

// The text between single quotes, with every control character and every
// byte that is not part of valid UTF-8 written as an escape (\n, \t, \r,
// \x1b, ...) and a backslash as \\, so that no word can break the line or
// drive the terminal, and every escape reads one way.
std::string Quoted(const std::string& text);

// The same escaping without the quotes.
std::string Escaped(const std::string& text);
