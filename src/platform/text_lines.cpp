#include "platform/text_lines.h"

namespace kelmo {

namespace {

// Calls onPiece with the text between breaks and with what follows the last one.
template <class OnPiece>
void forEachPiece(std::string_view text, bool lfCrIsOneBreak, OnPiece onPiece) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    onPiece(text.substr(start, i - start));
    const char pair = c == '\r' ? '\n' : '\r';
    if ((c == '\r' || lfCrIsOneBreak) && i + 1 < text.size() && text[i + 1] == pair) ++i;
    start = i + 1;
  }
  onPiece(text.substr(start));
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines = splitAtBreaks(text);
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> splitAtBreaks(std::string_view text) {
  std::vector<std::string> pieces;
  forEachPiece(text, false, [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
  return pieces;
}

std::string withLfBreaks(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  forEachPiece(line, true, [&text](std::string_view piece) {
    text.append(piece);
    text += '\n';
  });
  text.pop_back();  // the last piece has no break after it
  return text;
}

}  // namespace kelmo
