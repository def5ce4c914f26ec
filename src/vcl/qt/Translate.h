// The program's own texts in the desktop's language, for code that speaks
// std::string.
#pragma once

#include <initializer_list>
#include <string>

// The translation of an English text in its context (a class name, such as
// "TForm1") from the translations the application installed, else the text
// itself.  The translation tools gather the calls as they gather
// QCoreApplication::translate, so both arguments must be string literals.
std::string Translate(const char* context, const char* text);

// The text with %1, %2, ... replaced by the values in turn, in one pass, so
// a value that holds "%2" stays as it is; a translation may put the
// placeholders in another order.
std::string FillIn(const std::string& text, std::initializer_list<std::string> values);
