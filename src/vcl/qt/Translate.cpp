/*
 * Looks up translated texts through Qt as std::string and fills numbered placeholders from a list
 * of values.
 */
#include "vcl/qt/Translate.h"

#include <QCoreApplication>
#include <vector>

std::string Translate(const char* context, const char* text) {
  return QCoreApplication::translate(context, text).toStdString();
}

std::string FillIn(const std::string& text, std::initializer_list<std::string> values) {
  const std::vector<std::string> args(values);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // With two values, %2 qualifies but %3, %0 and a final % stay as written; in %12 only %1 is
    // replaced.
    const bool placeholder = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
                             size_t(text[i + 1] - '1') < args.size();
    if (placeholder) {
      out += args[size_t(text[i + 1] - '1')];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
