/*
 * Converts numbers to text and text to 32-bit integers. Floating-point output goes through
 * scientific notation first, then the digits and exponent are laid out again by hand, with the
 * separator read from the shared FormatSettings at each call. Parsing reports failure only through
 * the caller's default, so a default that is also a valid value hides bad input.
 */
#include "vcl/SysUtils.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

TFormatSettings FormatSettings;

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string FloatToStr(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // Negative zero compares equal too, so it never prints as "-0".
  if (value == 0) return "0";

  // Round once, to 15 significant digits, straight from the extended value.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14Le", value);
  // buf: [-]d.dddddddddddddde[+-]xx
  const char* p = buf;
  std::string sign;
  if (*p == '-') {
    sign = "-";
    ++p;
  }
  std::string digits;
  // Keeping only digits skips the decimal point whatever the C locale makes it; p stops on the 'e'
  // for the exponent parse.
  for (; *p && *p != 'e'; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
  const int exponent = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const char sep = FormatSettings.DecimalSeparator;
  std::string out = sign;
  // The exponent is taken after rounding: 999999999999999.9 becomes 1E15.
  if (exponent < -4 || exponent >= 15) {
    out += digits[0];
    if (digits.size() > 1) {
      out += sep;
      out += digits.substr(1);
    }
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(std::abs(exponent));
    return out;
  }
  if (exponent < 0) {
    out += '0';
    out += sep;
    // 0.00123 has exponent -3 and digits 123: two zeros follow the separator.
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  const size_t intDigits = static_cast<size_t>(exponent) + 1;
  // 1200 has digits 12 and four integer places, so two zeros are appended.
  if (digits.size() <= intDigits) {
    out += digits;
    out.append(intDigits - digits.size(), '0');
  } else {
    out += digits.substr(0, intDigits);
    out += sep;
    out += digits.substr(intDigits);
  }
  return out;
}

int32_t StrToIntDef(const std::string& text, int32_t defaultValue) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < n && (text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Empty text, a lone sign or a bare prefix ends here.
  if (i >= n) return defaultValue;
  // Accumulate the magnitude in 64 bits and stop as soon as it cannot fit.
  const uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
  uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return defaultValue;
    // The previous magnitude was within limit, so this step cannot overflow 64 bits.
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (magnitude > limit) return defaultValue;
  }
  const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(value);
}
