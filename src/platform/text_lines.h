#pragma once
// Text cut at its line breaks: CR LF, LF or CR, each one break, as files and script output
// from either system end their lines. A console line takes LF CR as one break too.
#include <string>
#include <string_view>
#include <vector>

namespace kelmo {

// The lines of a file's text: a break at the very end makes no empty last line, and ""
// has no lines.
std::vector<std::string> splitLines(std::string_view text);
// Every piece between breaks, the one after the last break too: "a\r\n" is "a" and "", as
// an output pane shows it.
std::vector<std::string> splitAtBreaks(std::string_view text);
// A console line with each break (CR LF, LF CR, LF or CR) made one LF.
std::string withLfBreaks(std::string_view line);

}  // namespace kelmo
