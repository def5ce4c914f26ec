// Reader of the form layout text: the class library's form syntax.
//
//   object Form1: TForm1
//     Caption = 'Shadix'
//     Font.Style = []
//     object RadioGroup1: TRadioGroup
//       Items.Strings = (
//         'Rect'
//         'Hor')
//       OnClick = RadioGroup1Click
//     end
//   end
//
// Values are integers (decimal or $hex), floats, quoted strings ('' is a
// quote, #nn a character code, + joins pieces), identifiers (True, clWhite,
// alTop, handler names), sets [a, b] and string lists ( 'a' 'b' ).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vcl/SysUtils.h"

// A layout that cannot be read or does not fit the form; the message names
// the line and the offending class, property, field or handler.
class ELayoutError : public Exception {
 public:
  using Exception::Exception;
};

struct TLayoutValue {
  enum TKind { vkInteger, vkFloat, vkString, vkIdent, vkSet, vkList };
  TKind Kind = vkInteger;
  int64_t Integer = 0;
  long double Float = 0;
  std::string Text;                // string or identifier
  std::vector<std::string> Items;  // set members or list strings

  // Checked readers; each throws ELayoutError saying what was expected.
  int32_t AsInteger() const;
  bool AsBoolean() const;
  std::string AsString() const;
  std::string AsIdent() const;
  std::vector<std::string> AsStrings() const;
  std::vector<std::string> AsSet() const;
  std::string Describe() const;
};

struct TLayoutProperty {
  std::string Name;  // may be dotted: Font.Height, EditLabel.Caption
  TLayoutValue Value;
  int Line = 0;
};

struct TLayoutObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<TLayoutProperty> Properties;
  std::vector<TLayoutObject> Children;
};

// Parses one top-level object.  Throws ELayoutError with the line number on
// a syntax error.
TLayoutObject ReadLayoutText(const std::string& text);
