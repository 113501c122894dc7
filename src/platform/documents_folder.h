#pragma once
// The user's documents folder: where kelmo keeps the user's own folder of settings and data
// files (--user-folder), since the program's folder (Program Files, /usr) is not the user's
// to write in.
#include <optional>
#include <string>

namespace kelmo {

// The folder as UTF-8 text. On Windows the Documents known folder, wherever the user has
// moved it. On Linux the XDG documents folder as xdg-user-dir names it (user-dirs.dirs in
// $XDG_CONFIG_HOME or ~/.config, else $XDG_DOCUMENTS_DIR), or the home folder when that
// names none, names the home folder itself or a folder that does not exist. Nothing, with
// the reason in `error`, when the system cannot say.
std::optional<std::string> documentsFolder(std::string& error);

}  // namespace kelmo
