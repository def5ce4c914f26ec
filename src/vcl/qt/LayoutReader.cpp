/*
 * Reads the form syntax by recursive descent with one token of lookahead. Lexer cuts the text into
 * tokens and counts lines; Parser builds from them a tree of objects, properties and typed values,
 * and notes the line where each object and property starts. The first error throws, so a tree
 * comes back only if the whole text was read. The parser does not know which kind of value a
 * property takes; that is checked later, when a control calls one of the As methods.
 */
#include "vcl/qt/LayoutReader.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace {

// Gives one to three bytes, enough for codes up to 0xFFFF, which the caller enforces. Code 233
// (0xE9) becomes 0xC3 0xA9.
std::string Utf8(unsigned code) {
  std::string out;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xE0 | ((code >> 12) & 0x0F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
  return out;
}

// Kind tells which field counts: Text for identifiers, strings and symbols, Integer or Float for
// numbers. Line is where the token starts, even if a joined string ends further down.
struct Token {
  enum TKind { tkEnd, tkIdent, tkInteger, tkFloat, tkString, tkSymbol };
  TKind Kind = tkEnd;
  std::string Text;
  int64_t Integer = 0;
  long double Float = 0;
  int Line = 1;
};

class Lexer {
 public:
  // The first token is read at once so that Peek has something to show; an error in it is
  // therefore thrown from the constructor.
  explicit Lexer(const std::string& text) : FText(text) { Next(); }
  const Token& Peek() const { return FToken; }
  // Copied before Next overwrites the current token.
  Token Take() {
    Token t = FToken;
    Next();
    return t;
  }
  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw ELayoutError("Form layout, line " + std::to_string(line) + ": " + what);
  }

 private:
  void SkipBlanks() {
    // The cast matters for bytes above 127, as in UTF-8 text: isspace is undefined for a negative
    // char.
    while (FPos < FText.size() && std::isspace(static_cast<unsigned char>(FText[FPos]))) {
      if (FText[FPos] == '\n') ++FLine;
      ++FPos;
    }
  }
  bool At(char c) const { return FPos < FText.size() && FText[FPos] == c; }

  void Next() {
    SkipBlanks();
    FToken = Token();
    FToken.Line = FLine;
    // The token stays tkEnd, and so does each later one, so the parser may go on peeking at the
    // end of the text.
    if (FPos >= FText.size()) return;
    const unsigned char c = static_cast<unsigned char>(FText[FPos]);
    if (std::isalpha(c) || c == '_') {
      // A dot is part of the word, so Font.Height comes out as one identifier.
      size_t end = FPos;
      while (end < FText.size() && (std::isalnum(static_cast<unsigned char>(FText[end])) || FText[end] == '_' ||
                                    FText[end] == '.'))
        ++end;
      FToken.Kind = Token::tkIdent;
      FToken.Text = FText.substr(FPos, end - FPos);
      FPos = end;
    } else if (std::isdigit(c) || c == '$' ||
               ((c == '-' || c == '+') && FPos + 1 < FText.size() &&
                (std::isdigit(static_cast<unsigned char>(FText[FPos + 1])) || FText[FPos + 1] == '$'))) {
      // A sign belongs to the number only with a digit or $ right after it, as in -5 or -$10;
      // otherwise it becomes a symbol.
      ReadNumber();
    } else if (c == '\'' || c == '#') {
      ReadString();
    } else {
      FToken.Kind = Token::tkSymbol;
      FToken.Text = std::string(1, char(c));
      ++FPos;
    }
  }

  void ReadNumber() {
    bool negative = false;
    if (At('-') || At('+')) negative = FText[FPos++] == '-';
    if (At('$')) {
      ++FPos;
      size_t end = FPos;
      while (end < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[end]))) ++end;
      // Sixteen digits fill 64 bits, so strtoull cannot overflow.
      if (end == FPos || end - FPos > 16) Fail(FLine, "malformed hexadecimal number");
      const uint64_t v = std::strtoull(FText.substr(FPos, end - FPos).c_str(), nullptr, 16);
      // A minus sign takes a value up to $7FFFFFFFFFFFFFFF; beyond it the
      // negation has no 64-bit result.
      if (negative && v > uint64_t(INT64_MAX)) Fail(FLine, "hexadecimal number out of range");
      FToken.Kind = Token::tkInteger;
      // Without a sign the 64 bits are taken as they stand: $FFFFFFFFFFFFFFFF is -1. $FFFFFFFF,
      // however, is 4294967295, which AsInteger refuses.
      FToken.Integer = negative ? -int64_t(v) : int64_t(v);
      FPos = end;
      return;
    }
    size_t end = FPos;
    bool isFloat = false;
    // Collects loosely and leaves the judging to from_chars: 1.2.3 is taken whole here, then
    // refused because the conversion stops at the second dot.
    while (end < FText.size()) {
      const char d = FText[end];
      if (std::isdigit(static_cast<unsigned char>(d))) {
        ++end;
      } else if (d == '.' || d == 'e' || d == 'E') {
        isFloat = true;
        ++end;
        if ((d == 'e' || d == 'E') && end < FText.size() && (FText[end] == '-' || FText[end] == '+')) ++end;
      } else {
        break;
      }
    }
    const std::string digits = FText.substr(FPos, end - FPos);
    FPos = end;
    if (isFloat) {
      // from_chars reads '.' whatever the C locale, which Qt sets from the
      // desktop before the layout is read.
      long double v = 0;
      const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::general);
      // The end is tested before the error code: 1e99999 is consumed whole and so gets the range
      // message, not the malformed one.
      if (read.ptr != digits.data() + digits.size()) Fail(FLine, "malformed number " + digits);
      if (read.ec != std::errc()) Fail(FLine, "number " + digits + " is out of range");
      FToken.Kind = Token::tkFloat;
      FToken.Float = negative ? -v : v;
    } else {
      // Eighteen digits stay below 2 to the 63rd, about 9.2e18, so neither strtoll nor the
      // negation can overflow. Leading zeros count as digits.
      if (digits.size() > 18) Fail(FLine, "number " + digits + " is too large");
      const int64_t v = std::strtoll(digits.c_str(), nullptr, 10);
      FToken.Kind = Token::tkInteger;
      FToken.Integer = negative ? -v : v;
    }
  }

  // 'text' pieces and #code characters, joined with + across lines.
  void ReadString() {
    // Pieces that touch need no +: 'It''s'#33 gives It's!
    std::string out;
    for (;;) {
      if (At('\'')) {
        ++FPos;
        for (;;) {
          // A piece must close on its own line, so a forgotten quote is reported there instead of
          // swallowing the lines below.
          if (FPos >= FText.size() || FText[FPos] == '\n') Fail(FLine, "unterminated string");
          if (FText[FPos] == '\'') {
            // Two quotes in a row stand for one and the piece goes on; a single one closes it.
            if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
              out += '\'';
              FPos += 2;
              continue;
            }
            ++FPos;
            break;
          }
          out += FText[FPos++];
        }
      } else if (At('#')) {
        ++FPos;
        size_t end = FPos;
        while (end < FText.size() && std::isdigit(static_cast<unsigned char>(FText[end]))) ++end;
        // Five digits always fit an unsigned; 65536 to 99999 are left to the range test below.
        if (end == FPos || end - FPos > 5) Fail(FLine, "malformed character code");
        const unsigned code = unsigned(std::strtoul(FText.substr(FPos, end - FPos).c_str(), nullptr, 10));
        if (code > 0xFFFF) Fail(FLine, "character code out of range");
        out += Utf8(code);
        FPos = end;
      } else {
        // Looks past blanks and line ends for a +. If there is none, position and line go back
        // together: Next will skip the same blanks again and would otherwise count their line ends
        // twice.
        const size_t save = FPos;
        const int saveLine = FLine;
        SkipBlanks();
        if (At('+')) {
          ++FPos;
          SkipBlanks();
          if (At('\'') || At('#')) continue;
          Fail(FLine, "a string must follow +");
        }
        FPos = save;
        FLine = saveLine;
        break;
      }
    }
    FToken.Kind = Token::tkString;
    FToken.Text = out;
  }

  // Held by reference, so the text must outlive the lexer; ReadLayoutText keeps it for the whole
  // call.
  const std::string& FText;
  size_t FPos = 0;
  int FLine = 1;
  Token FToken;
};

class Parser {
 public:
  explicit Parser(const std::string& text) : FLex(text) {}

  TLayoutObject Document() {
    TLayoutObject root = Object();
    if (FLex.Peek().Kind != Token::tkEnd) FLex.Fail(FLex.Peek().Line, "text after the last end");
    return root;
  }

 private:
  bool IsSymbol(const Token& t, char c) const { return t.Kind == Token::tkSymbol && t.Text[0] == c; }
  // Case counts: End does not close an object but is read as a property name.
  bool IsWord(const Token& t, const char* w) const { return t.Kind == Token::tkIdent && t.Text == w; }

  void Expect(char c) {
    const Token t = FLex.Take();
    if (!IsSymbol(t, c)) FLex.Fail(t.Line, std::string("expected '") + c + "' but found " + Describe(t));
  }
  std::string Identifier(const char* what) {
    const Token t = FLex.Take();
    if (t.Kind != Token::tkIdent) FLex.Fail(t.Line, std::string("expected ") + what + " but found " + Describe(t));
    return t.Text;
  }
  static std::string Describe(const Token& t) {
    switch (t.Kind) {
      case Token::tkEnd: return "the end of the text";
      case Token::tkString: return "a string";
      case Token::tkInteger:
      case Token::tkFloat: return "a number";
      default: return "'" + t.Text + "'";
    }
  }

  // Properties and nested objects may alternate, but they go into separate lists, so their order
  // relative to each other is lost. The words end and object are tested first and cannot be
  // property names.
  TLayoutObject Object() {
    const Token start = FLex.Take();
    if (!IsWord(start, "object")) FLex.Fail(start.Line, "expected 'object' but found " + Describe(start));
    TLayoutObject obj;
    obj.Line = start.Line;
    obj.Name = Identifier("a control name");
    Expect(':');
    obj.ClassName = Identifier("a class name");
    for (;;) {
      const Token& t = FLex.Peek();
      if (IsWord(t, "end")) {
        FLex.Take();
        return obj;
      }
      if (IsWord(t, "object")) {
        obj.Children.push_back(Object());
        continue;
      }
      if (t.Kind == Token::tkEnd) FLex.Fail(t.Line, "missing 'end' of object " + obj.Name);
      TLayoutProperty prop;
      // Taken before Identifier, because t refers to the lexer's current token, which the next
      // Take replaces.
      prop.Line = t.Line;
      prop.Name = Identifier("a property name");
      Expect('=');
      prop.Value = Value();
      obj.Properties.push_back(std::move(prop));
    }
  }

  TLayoutValue Value() {
    const Token t = FLex.Take();
    TLayoutValue v;
    switch (t.Kind) {
      case Token::tkInteger:
        v.Kind = TLayoutValue::vkInteger;
        v.Integer = t.Integer;
        return v;
      case Token::tkFloat:
        v.Kind = TLayoutValue::vkFloat;
        v.Float = t.Float;
        return v;
      case Token::tkString:
        v.Kind = TLayoutValue::vkString;
        v.Text = t.Text;
        return v;
      case Token::tkIdent:
        v.Kind = TLayoutValue::vkIdent;
        v.Text = t.Text;
        return v;
      default:
        break;
    }
    if (IsSymbol(t, '[')) {
      v.Kind = TLayoutValue::vkSet;
      // The empty set is handled apart because the loop demands a name after the bracket and each
      // comma, so [a,] is an error.
      if (IsSymbol(FLex.Peek(), ']')) {
        FLex.Take();
        return v;
      }
      for (;;) {
        v.Items.push_back(Identifier("a set member"));
        const Token sep = FLex.Take();
        if (IsSymbol(sep, ']')) return v;
        if (!IsSymbol(sep, ',')) FLex.Fail(sep.Line, "expected ',' or ']' in a set");
      }
    }
    if (IsSymbol(t, '(')) {
      v.Kind = TLayoutValue::vkList;
      // Items follow one another without commas: 'Rect' 'Hor' are two items, while 'Rect' + 'Hor'
      // reaches this loop already joined as one. An empty list is allowed.
      for (;;) {
        const Token item = FLex.Take();
        if (IsSymbol(item, ')')) return v;
        if (item.Kind != Token::tkString) FLex.Fail(item.Line, "a string list holds strings, found " + Describe(item));
        v.Items.push_back(item.Text);
      }
    }
    FLex.Fail(t.Line, "expected a value but found " + Describe(t));
  }

  Lexer FLex;
};

}  // namespace

// A float is refused even if whole, such as 3.0, and an integer outside 32 bits throws instead of
// being cut.
int32_t TLayoutValue::AsInteger() const {
  if (Kind != vkInteger || Integer < INT32_MIN || Integer > INT32_MAX)
    throw ELayoutError("expected a 32-bit integer, found " + Describe());
  return int32_t(Integer);
}

// Only these two spellings count; true in lower case or 1 throws.
bool TLayoutValue::AsBoolean() const {
  if (Kind == vkIdent && (Text == "True" || Text == "False")) return Text == "True";
  throw ELayoutError("expected True or False, found " + Describe());
}

std::string TLayoutValue::AsString() const {
  if (Kind != vkString) throw ELayoutError("expected a string, found " + Describe());
  return Text;
}

// Quotes make a difference: taCenter passes, 'taCenter' is a string and throws.
std::string TLayoutValue::AsIdent() const {
  if (Kind != vkIdent) throw ELayoutError("expected an identifier, found " + Describe());
  return Text;
}

std::vector<std::string> TLayoutValue::AsStrings() const {
  if (Kind != vkList) throw ELayoutError("expected a string list, found " + Describe());
  return Items;
}

std::vector<std::string> TLayoutValue::AsSet() const {
  if (Kind != vkSet) throw ELayoutError("expected a set, found " + Describe());
  return Items;
}

// Words the value for error messages: strings appear in quotes and identifiers bare, so the two
// can be told apart.
std::string TLayoutValue::Describe() const {
  switch (Kind) {
    case vkInteger: return std::to_string(Integer);
    case vkFloat: return "a floating-point number";
    case vkString: return "'" + Text + "'";
    case vkIdent: return Text;
    case vkSet: return "a set";
    case vkList: return "a string list";
  }
  return "a value";
}

TLayoutObject ReadLayoutText(const std::string& text) { return Parser(text).Document(); }
