// A German locale, whose decimal separator is a comma, for the length of a
// scope: what Qt makes the C library's locale on such a desktop.  Numbers
// in files must read and write the same under it.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace testsupport {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

class CommaLocale {
 public:
  CommaLocale() : FSaved(std::setlocale(LC_ALL, nullptr)) {
    active = std::setlocale(LC_ALL, kCommaLocale) != nullptr;
    // scripts/install-deps generates it; without it the test proves nothing.
    EXPECT_TRUE(active) << kCommaLocale << " is not available: bash scripts/install-deps generates it";
  }
  ~CommaLocale() { std::setlocale(LC_ALL, FSaved.c_str()); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool active = false;

 private:
  std::string FSaved;
};

}  // namespace testsupport
