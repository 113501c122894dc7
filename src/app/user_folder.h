#pragma once
// kelmo started in the user's own folder (--user-folder): "kelmo" in the user's documents
// folder, made with the example settings script when it has none. kelmo reads kelmo.ini
// and writes its data files in the folder it starts in, and a shortcut or a desktop entry
// can neither make a folder nor choose one that exists only per user.
#include <optional>
#include <string>

namespace kelmo {

// The example settings script the folder starts with: on Windows kelmo.ini beside the
// program; elsewhere PREFIX/share/kelmo/kelmo.ini for the program in PREFIX/bin (the build
// puts a copy at the same place beside the program in its tree).
std::string exampleSettingsFile();

// The user's folder, "kelmo" in the documents folder (platform/documents_folder.h);
// nothing, with the reason in `error`, when there is no documents folder to put it in.
std::optional<std::string> userFolder(std::string& error);

// Makes the folder (and its parents) when missing, and copies the example into it as
// kelmo.ini when it has no kelmo.ini. Whatever is there already under that name is left
// as it is: the user's settings are never overwritten. The copy appears whole or not at
// all. Returns the problem, or nothing once the folder is ready.
std::optional<std::string> prepareUserFolder(const std::string& folder, const std::string& example);

// --user-folder: finds and prepares the user's folder and makes it the current one. On a
// problem writes "kelmo: " and the message to standard error (and into *written when given)
// and returns false: the program ends with kUserFolderExitCode.
bool enterUserFolderAtStartup(std::string* written = nullptr);

inline constexpr int kUserFolderExitCode = 2;

}  // namespace kelmo
