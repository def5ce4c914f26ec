// Exceptions and the number and text conversions of the class library.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The class library's exception family: every error it raises carries a
// message meant for the user.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A graphics resource (a bitmap's pixels) could not be allocated.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// A graphics operation was asked for something outside the object.
class EInvalidGraphicOperation : public Exception {
 public:
  using Exception::Exception;
};

struct TFormatSettings {
  char DecimalSeparator = '.';
};
// Regional settings; the window layer fills the separator from the locale.
extern TFormatSettings FormatSettings;

// Decimal text of an integer, with a leading minus for negatives.
std::string IntToStr(int64_t value);

// The general number format with 15 significant digits: fixed notation
// unless the decimal exponent is below -4 or 15 and above, trailing zeros
// and a trailing separator dropped.  50.1f gives "50.0999984741211".
std::string FloatToStr(long double value);

// Text to a 32-bit integer: leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "x" or "0x".  The whole text must
// be used and the value must fit; anything else gives the default.
int32_t StrToIntDef(const std::string& text, int32_t defaultValue);
