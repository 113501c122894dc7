#pragma once
// A command's options as one table: the table drives the parsing, the refusals and the
// help, so that an option's name, its value and its help are written once.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo {

struct CommandOption {
  std::string_view name = {};       // "--review"
  std::string_view shortName = {};  // "-h", or empty
  // The value's name in the help ("FILE") and what a missing one is reported as: "--review
  // needs a data file". Both empty for an option that takes no value.
  std::string_view value = {};
  std::string_view valueWanted = {};
  std::string_view help = {};  // lines separated by '\n'
  // Refused without this option ("--duration applies only with --headless").
  std::string_view appliesOnlyWith = {};
  // One of the command's modes: two of them cannot go together.
  bool mode = false;
};

using CommandOptions = std::span<const CommandOption>;

struct ParsedOptions {
  struct Given {
    const CommandOption* option;
    std::string value;
  };
  std::vector<Given> given;     // in the order of the command line
  std::vector<std::string> rest;  // arguments that are no option of the table
  std::optional<std::string> error;

  bool has(std::string_view name) const;
  // The option's value; nullopt when it was not given.
  std::optional<std::string> value(std::string_view name) const;
};

// Takes the table's options out of the arguments. Refused, with the first error in the
// order of the arguments: an unknown option beginning with "--", a missing or empty value,
// an option given twice; then an option without the one it applies only with, and two
// modes together. Other arguments (single-dash ones too) are left in rest for the command.
ParsedOptions parseCommandOptions(CommandOptions table, const std::vector<std::string>& arguments);

// The help's rows, one option a row with its value, the help text in a column of its own:
// "  --run N      only run N (1 is the first, -1 the last)\n".
std::string commandOptionsHelp(CommandOptions table);

}  // namespace kelmo
