/*
 * Turns script text into a flat token vector for the parser. Tokens carry start and end positions,
 * keywords are matched case-insensitively, and numbers and string literals arrive already decoded.
 * Comments are skipped, but the text of each brace or "(* *)" comment goes to the directive
 * reader, which records I/O-checking switches when the caller asks for them. Errors are appended
 * to the caller's list and never stop the scan. The token vector always ends with an EndOfText
 * token.
 */
#include "script/lexer.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "script/program.h"

namespace kelmo::script {

namespace {

// Keys are lowercase, and scan lowers each identifier before looking it up. Words such as
// "packed", "file", "class", "on", "overload", "property", "default", "external" and "object" are
// absent, so they come out as identifiers and the parser recognises them by their text. spelling()
// searches this table by value to name a keyword.
const std::unordered_map<std::string, Tok>& keywords() {
  static const std::unordered_map<std::string, Tok> table = {
      {"and", Tok::And}, {"array", Tok::Array}, {"begin", Tok::Begin}, {"case", Tok::Case},
      {"const", Tok::Const}, {"constructor", Tok::Constructor}, {"div", Tok::Div},
      {"do", Tok::Do}, {"downto", Tok::Downto}, {"else", Tok::Else}, {"end", Tok::End},
      {"except", Tok::Except}, {"finally", Tok::Finally}, {"for", Tok::For},
      {"forward", Tok::Forward}, {"function", Tok::Function}, {"if", Tok::If}, {"in", Tok::In},
      {"is", Tok::Is}, {"as", Tok::As}, {"mod", Tok::Mod}, {"nil", Tok::Nil}, {"not", Tok::Not},
      {"of", Tok::Of}, {"or", Tok::Or}, {"out", Tok::Out}, {"procedure", Tok::Procedure},
      {"program", Tok::Program}, {"raise", Tok::Raise}, {"record", Tok::Record}, {"set", Tok::Set}, {"repeat", Tok::Repeat},
      {"shl", Tok::Shl}, {"shr", Tok::Shr}, {"then", Tok::Then}, {"to", Tok::To},
      {"try", Tok::Try}, {"type", Tok::Type}, {"until", Tok::Until}, {"uses", Tok::Uses},
      {"var", Tok::Var}, {"while", Tok::While}, {"with", Tok::With}, {"xor", Tok::Xor},
  };
  return table;
}

// The casts to unsigned char keep the <cctype> calls defined for bytes above 127. Such bytes count
// as letters only if the current C locale says so.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Walks s_ once. pos_ indexes the text, while row_ and col_ are 1-based and follow pos_. Every
// consumed character must go through advance(), or the positions of later tokens and errors drift.
class Lexer {
 public:
  Lexer(std::string_view text, std::vector<LexError>& errors, std::vector<IoChecksSwitch>* ioSwitches)
      : s_(text), errors_(errors), ioSwitches_(ioSwitches) {}

  // Each pass skips blanks and comments, stamps the start position, then scans one token. A
  // character that scan() rejects has already been consumed, so the loop always makes progress.
  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      skipSpaceAndComments();
      Token t;
      t.row = row_;
      t.col = col_;
      // The final token sits at the position just past the last blank or comment, and its end
      // position keeps the default 1,1.
      if (pos_ >= s_.size()) {
        t.kind = Tok::EndOfText;
        out.push_back(std::move(t));
        return out;
      }
      // endRow and endCol are taken after scanning, so they point just past the token's last
      // character.
      if (scan(t)) {
        t.endRow = row_;
        t.endCol = col_;
        out.push_back(std::move(t));
      }
    }
  }

 private:
  // Past the end this yields '\0', which no test below accepts. Lookahead therefore needs no
  // bounds checks of its own.
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }

  // Requires pos_ < s_.size(). Only '\n' starts a new row; a tab or '\r' counts as one column.
  void advance() {
    if (s_[pos_] == '\n') {
      ++row_;
      col_ = 1;
    } else {
      ++col_;
    }
    ++pos_;
  }

  void error(int row, int col, std::string text) { errors_.push_back({row, col, std::move(text)}); }

  // Stops at the first character that starts a token, or at the end of the text. A "//" comment
  // leaves its '\n' to the blank branch.
  void skipSpaceAndComments() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        advance();
      } else if (c == '/' && peek(1) == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') advance();
      } else if (c == '{') {
        // Positions of the opening brace, kept for the error message. Brace comments do not nest:
        // the first '}' closes the comment.
        int row = row_, col = col_;
        const std::size_t start = pos_ + 1;
        while (pos_ < s_.size() && s_[pos_] != '}') advance();
        // Returning leaves pos_ at the end of the text, so run() then emits EndOfText. The rest of
        // the text is lost inside the comment.
        if (pos_ >= s_.size()) return error(row, col, "Unterminated comment");
        // The directive text excludes the braces, so "{$I-}" hands over "$I-".
        directive(s_.substr(start, pos_ - start), row, col);
        advance();
      } else if (c == '(' && peek(1) == '*') {
        int row = row_, col = col_;
        // Both opening characters are consumed before the search, so in "(*)" the ')' cannot close
        // the comment.
        advance();
        advance();
        const std::size_t start = pos_;
        while (pos_ < s_.size() && !(s_[pos_] == '*' && peek(1) == ')')) advance();
        if (pos_ >= s_.size()) return error(row, col, "Unterminated comment");
        // The text runs up to, but not including, the closing "*)". The two advances after this
        // step over it.
        directive(s_.substr(start, pos_ - start), row, col);
        advance();
        advance();
      } else {
        return;
      }
    }
  }

  // A comment's text; "$..." is a directive. The switches of one may be listed with
  // commas, "{$I-,R+}". Only I/O checking means anything here; "{$I name}" (an include
  // file) and the other switches stay comments.
  void directive(std::string_view text, int row, int col) {
    // Only comment text starting with '$' counts, and only when the caller passed a list. Every
    // switch found gets the row and column of the comment's opening character.
    if (ioSwitches_ == nullptr || text.empty() || text[0] != '$') return;
    text.remove_prefix(1);
    while (!text.empty()) {
      const std::size_t comma = text.find(',');
      // With no comma, substr(0, npos) takes the rest of the text, and the empty view assigned
      // next ends the loop. For example, "I-,R+" yields "i-" and then "r+"; only the first item
      // records a switch.
      std::string item = lowerName(text.substr(0, comma));
      text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
      while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.pop_back();
      while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) item.erase(0, 1);
      if (item == "i-") ioSwitches_->push_back({row, col, false});
      if (item == "i+") ioSwitches_->push_back({row, col, true});
      // Only "iochecks" followed by at least one blank and a word gets further. "iochecks" alone,
      // "iochecksoff" and "i name" are skipped as plain comments.
      if (item.rfind("iochecks", 0) != 0 || item.size() <= 8 || !std::isspace(static_cast<unsigned char>(item[8]))) continue;
      std::size_t at = 8;
      while (at < item.size() && std::isspace(static_cast<unsigned char>(item[at]))) ++at;
      const std::string state = item.substr(at);
      // "iochecks   off" also matches, because every blank after the keyword is skipped.
      if (state == "off") ioSwitches_->push_back({row, col, false});
      if (state == "on") ioSwitches_->push_back({row, col, true});
    }
  }

  // Returns false only for an illegal character, after reporting it. Every other branch yields a
  // token, even a malformed number or string.
  bool scan(Token& t) {
    char c = s_[pos_];
    if (isIdentStart(c)) {
      std::size_t start = pos_;
      while (pos_ < s_.size() && isIdentChar(s_[pos_])) advance();
      // The text keeps its case as written. The keyword lookup uses the lowered copy, so "BEGIN"
      // and "Begin" both become Tok::Begin.
      t.text = std::string(s_.substr(start, pos_ - start));
      auto it = keywords().find(lowerName(t.text));
      t.kind = it == keywords().end() ? Tok::Identifier : it->second;
      return true;
    }
    if (isDigit(c)) return number(t);
    if (c == '$') return hexNumber(t);
    // '#' starts a string literal here, so a character code such as #65 may stand alone or lead
    // into quoted parts.
    if (c == '\'' || c == '#') return stringLiteral(t);
    // The first character is consumed before the switch, so n is the character after it, and two()
    // consumes that second character for a two-character symbol.
    advance();
    char n = peek();
    auto two = [&](Tok k) {
      advance();
      t.kind = k;
      return true;
    };
    switch (c) {
      case '+': t.kind = Tok::Plus; return true;
      case '-': t.kind = Tok::Minus; return true;
      case '*': t.kind = Tok::Star; return true;
      case '/': t.kind = Tok::Slash; return true;
      case '=': t.kind = Tok::Equal; return true;
      case '<':
        if (n == '>') return two(Tok::NotEqual);
        if (n == '=') return two(Tok::LessEqual);
        t.kind = Tok::Less;
        return true;
      case '>':
        if (n == '=') return two(Tok::GreaterEqual);
        t.kind = Tok::Greater;
        return true;
      case ':':
        if (n == '=') return two(Tok::Assign);
        t.kind = Tok::Colon;
        return true;
      case '(': t.kind = Tok::LParen; return true;
      case ')': t.kind = Tok::RParen; return true;
      case '[': t.kind = Tok::LBracket; return true;
      case ']': t.kind = Tok::RBracket; return true;
      case ',': t.kind = Tok::Comma; return true;
      case ';': t.kind = Tok::Semicolon; return true;
      case '.':
        if (n == '.') return two(Tok::DotDot);
        t.kind = Tok::Dot;
        return true;
      case '^': t.kind = Tok::Caret; return true;
      case '@': t.kind = Tok::At; return true;
      default: break;
    }
    // A printable character is shown as itself. Any other byte is shown as its code, so byte 7
    // gives "Illegal character '#7'".
    std::string shown = std::isprint(static_cast<unsigned char>(c))
                            ? std::string(1, c)
                            : "#" + std::to_string(static_cast<unsigned char>(c));
    error(t.row, t.col, "Illegal character '" + shown + "'");
    return false;
  }

  // The token's text is the digits exactly as written. For a real the text is parsed again with
  // strtod; for an integer it is parsed with strtoull.
  bool number(Token& t) {
    std::size_t start = pos_;
    while (isDigit(peek())) advance();
    bool real = false;
    // "1..5" is a range, not the real 1.
    if (peek() == '.' && isDigit(peek(1))) {
      real = true;
      advance();
      while (isDigit(peek())) advance();
    }
    // 'e' counts as an exponent only when a digit follows, directly or after a sign. "2e" is
    // therefore the integer 2 followed by the identifier "e".
    if ((peek() == 'e' || peek() == 'E') &&
        (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
      real = true;
      advance();
      if (peek() == '+' || peek() == '-') advance();
      while (isDigit(peek())) advance();
    }
    std::string digits(s_.substr(start, pos_ - start));
    t.text = digits;
    if (real) {
      t.kind = Tok::Real;
      t.realValue = std::strtod(digits.c_str(), nullptr);
      return true;
    }
    t.kind = Tok::Integer;
    // strtoull sets errno only on failure, so errno is cleared first to make the ERANGE test mean
    // this call.
    errno = 0;
    unsigned long long v = std::strtoull(digits.c_str(), nullptr, 10);
    // Values above INT64_MAX, such as 9223372036854775808, are reported and become 0. The token
    // stays an Integer, so parsing goes on.
    if (errno == ERANGE || v > static_cast<unsigned long long>(INT64_MAX)) {
      error(t.row, t.col, "Integer constant too large");
      v = 0;
    }
    t.intValue = static_cast<std::int64_t>(v);
    return true;
  }

  bool hexNumber(Token& t) {
    advance();
    std::size_t start = pos_;
    while (std::isxdigit(static_cast<unsigned char>(peek()))) advance();
    // Digits are taken while isxdigit holds, so "$1G" is $1 followed by the identifier "G".
    std::string digits(s_.substr(start, pos_ - start));
    t.text = "$" + digits;
    t.kind = Tok::Integer;
    // A bare '$' still yields an Integer token, with text "$" and value 0.
    if (digits.empty()) {
      error(t.row, t.col, "Hexadecimal digits expected after '$'");
      return true;
    }
    // The limit counts digits, leading zeros included. Sixteen digits fit, and values above
    // INT64_MAX come back negative through the cast, so $FFFFFFFFFFFFFFFF is -1.
    if (digits.size() > 16) {
      error(t.row, t.col, "Integer constant too large");
      return true;
    }
    t.intValue = static_cast<std::int64_t>(std::strtoull(digits.c_str(), nullptr, 16));
    return true;
  }

  // 'it''s' #13#10 'next': quoted parts and character codes joined into one literal.
  bool stringLiteral(Token& t) {
    // Parts are joined only when they touch. Any other character, a blank included, ends the
    // literal. For example, 'a'#10'b' decodes to the three characters a, line feed, b.
    t.kind = Tok::String;
    for (;;) {
      if (peek() == '\'') {
        int row = row_, col = col_;
        advance();
        for (;;) {
          // A quoted part may not cross a line. The error points at its opening quote, and the
          // token keeps the characters read so far.
          if (pos_ >= s_.size() || peek() == '\n' || peek() == '\r') {
            error(row, col, "Unterminated string");
            return true;
          }
          char c = peek();
          advance();
          if (c == '\'') {
            // A doubled quote inside the part stands for one quote character, so 'it''s' decodes
            // to it's.
            if (peek() == '\'') {
              t.text += '\'';
              advance();
              continue;
            }
            break;
          }
          t.text += c;
        }
      } else if (peek() == '#') {
        int row = row_, col = col_;
        advance();
        long long code = 0;
        if (peek() == '$') {
          advance();
          if (!std::isxdigit(static_cast<unsigned char>(peek()))) {
            error(row, col, "Character code expected after '#'");
            return true;
          }
          while (std::isxdigit(static_cast<unsigned char>(peek()))) {
            code = code * 16 + std::stoi(std::string(1, peek()), nullptr, 16);
            // Clamping at 256 keeps a long digit run such as #99999999999999999999 from
            // overflowing while still marking the code as out of range.
            if (code > 255) code = 256;
            advance();
          }
        } else {
          if (!isDigit(peek())) {
            error(row, col, "Character code expected after '#'");
            return true;
          }
          while (isDigit(peek())) {
            code = code * 10 + (peek() - '0');
            if (code > 255) code = 256;
            advance();
          }
        }
        if (code > 255) error(row, col, "Character code out of range");
        // After the error an out-of-range code is stored as byte 0 (256 & 0xFF), so the literal
        // keeps its length.
        t.text += static_cast<char>(code & 0xFF);
      } else {
        return true;
      }
    }
  }

  // A view of the caller's text, which must stay alive while run() works.
  std::string_view s_;
  std::vector<LexError>& errors_;
  std::vector<IoChecksSwitch>* ioSwitches_;
  std::size_t pos_ = 0;
  int row_ = 1, col_ = 1;
};

}  // namespace

// The lexer lives only for this call. Errors are appended to `errors` without clearing what the
// list already held.
std::vector<Token> tokenize(std::string_view text, std::vector<LexError>& errors,
                            std::vector<IoChecksSwitch>* ioSwitches) {
  return Lexer(text, errors, ioSwitches).run();
}

// Symbols are spelled here. Keywords come from the table, quoted in lowercase. Any other kind
// falls back to "token".
std::string spelling(Tok kind) {
  switch (kind) {
    case Tok::EndOfText: return "end of file";
    case Tok::Identifier: return "identifier";
    case Tok::Integer: return "integer constant";
    case Tok::Real: return "real constant";
    case Tok::String: return "string constant";
    case Tok::Plus: return "'+'";
    case Tok::Minus: return "'-'";
    case Tok::Star: return "'*'";
    case Tok::Slash: return "'/'";
    case Tok::Equal: return "'='";
    case Tok::NotEqual: return "'<>'";
    case Tok::Less: return "'<'";
    case Tok::LessEqual: return "'<='";
    case Tok::Greater: return "'>'";
    case Tok::GreaterEqual: return "'>='";
    case Tok::Assign: return "':='";
    case Tok::LParen: return "'('";
    case Tok::RParen: return "')'";
    case Tok::LBracket: return "'['";
    case Tok::RBracket: return "']'";
    case Tok::Comma: return "','";
    case Tok::Semicolon: return "';'";
    case Tok::Colon: return "':'";
    case Tok::Dot: return "'.'";
    case Tok::DotDot: return "'..'";
    case Tok::Caret: return "'^'";
    case Tok::At: return "'@'";
    default: break;
  }
  for (const auto& [word, k] : keywords())
    if (k == kind) return "'" + word + "'";
  return "token";
}

std::string describe(const Token& t) {
  switch (t.kind) {
    case Tok::Identifier: return "identifier '" + t.text + "'";
    case Tok::Integer:
    case Tok::Real: return "'" + t.text + "'";
    case Tok::String: return "string constant";
    case Tok::EndOfText: return "end of file";
    default:
      // Keyword tokens carry their text as written and are shown lowered, so "BEGIN" gives
      // 'begin'. Symbol tokens carry no text and go to spelling().
      if (!t.text.empty()) return "'" + lowerName(t.text) + "'";
      return spelling(t.kind);
  }
}

}  // namespace kelmo::script
