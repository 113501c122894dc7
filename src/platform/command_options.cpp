/*
 * Parses a command's arguments against a table of CommandOption rows and renders the same table as
 * help text. parseCommandOptions walks the arguments once. It matches each one against the table
 * through find, records matches with their values in given, and passes unmatched arguments through
 * to rest. It stops at the first hard error and only afterwards checks the rules between options
 * through combinationError. has and value search given by long name, so a lookup finds an option
 * even when its short name was typed.
 */
#include "platform/command_options.h"

#include <algorithm>

namespace kelmo {

namespace {

// Matches the long name, or the short name when one is set; the empty check keeps an empty
// argument from matching an option that has no short name.
const CommandOption* find(CommandOptions table, std::string_view arg) {
  for (const CommandOption& option : table) {
    if (arg == option.name || (!option.shortName.empty() && arg == option.shortName)) return &option;
  }
  return nullptr;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The first error among the options given together; nullopt when they may.
std::optional<std::string> combinationError(const ParsedOptions& parsed) {
  // Every appliesOnlyWith dependency is checked before any mode, so a missing dependency is
  // reported even when two modes were also given.
  for (const ParsedOptions::Given& g : parsed.given) {
    const std::string_view needed = g.option->appliesOnlyWith;
    if (!needed.empty() && !parsed.has(needed))
      return std::string(g.option->name) + " applies only with " + std::string(needed);
  }
  // Reports the first mode in command-line order together with the second one met; with modes --a
  // and --b, "--a --x --b" gives "--a and --b cannot go together".
  const ParsedOptions::Given* firstMode = nullptr;
  for (const ParsedOptions::Given& g : parsed.given) {
    if (!g.option->mode) continue;
    if (firstMode)
      return std::string(firstMode->option->name) + " and " + std::string(g.option->name) + " cannot go together";
    firstMode = &g;
  }
  return std::nullopt;
}

// The row's left column: "-h, --help" for a short and a long name, "--run N" for an option with a
// value.
std::string rowHead(const CommandOption& option) {
  std::string head = option.shortName.empty() ? "" : std::string(option.shortName) + ", ";
  head += option.name;
  if (!option.value.empty()) head += " " + std::string(option.value);
  return head;
}

}  // namespace

bool ParsedOptions::has(std::string_view name) const {
  return std::any_of(given.begin(), given.end(), [name](const Given& g) { return g.option->name == name; });
}

// A flag that was given yields an empty string here, not nullopt, so has and value agree on
// presence.
std::optional<std::string> ParsedOptions::value(std::string_view name) const {
  for (const Given& g : given) {
    if (g.option->name == name) return g.value;
  }
  return std::nullopt;
}

ParsedOptions parseCommandOptions(CommandOptions table, const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    const CommandOption* option = find(table, arg);
    if (!option) {
      // Only a leading double dash marks an unknown option; "-v" or a lone "-" that is not in the
      // table goes to rest.
      if (arg.rfind("--", 0) == 0) {
        parsed.error = "unknown option " + quoted(arg);
        return parsed;
      }
      parsed.rest.push_back(arg);
      continue;
    }
    // has compares long names, so "--help -h" counts as the same option given twice.
    if (parsed.has(option->name)) {
      parsed.error = "option " + quoted(option->name) + " given twice";
      return parsed;
    }
    std::string value;
    if (!option->value.empty()) {
      // The value is taken as it stands, even when it begins with a dash ("--csv -").
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        parsed.error = std::string(option->name) + " needs " + std::string(option->valueWanted);
        return parsed;
      }
      // Consumes the value here so the loop does not read it again as an argument.
      value = arguments[++i];
    }
    parsed.given.push_back({option, std::move(value)});
  }
  // Runs only after every argument was accepted, so it never overwrites an error returned above.
  parsed.error = combinationError(parsed);
  return parsed;
}

std::string commandOptionsHelp(CommandOptions table) {
  std::size_t width = 0;
  for (const CommandOption& option : table) width = std::max(width, rowHead(option).size());
  // Continuation lines of multi-line help text start under the first line's text: the two-space
  // margin, the widest head, then the two-space gap; a width of 10 gives 14 spaces.
  const std::string indent(2 + width + 2, ' ');
  std::string help;
  for (const CommandOption& option : table) {
    const std::string head = rowHead(option);
    help += "  " + head + std::string(width + 2 - head.size(), ' ');
    for (char c : option.help) {
      help += c;
      if (c == '\n') help += indent;
    }
    help += '\n';
  }
  return help;
}

}  // namespace kelmo
