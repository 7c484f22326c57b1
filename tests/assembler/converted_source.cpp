#include "converted_source.h"

#include <sstream>

#include "support/run_program.h"

namespace talvex::testing {

Conversion convert_listing(const TempFolder& folder, std::string_view listing,
                           const std::vector<std::string>& options) {
  const std::string listing_file = folder.write("g.lst", listing);
  std::vector<std::string> arguments = {TALVEX_CONVERT, listing_file};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const ProgramResult result = run_program(arguments);
  return {result.exit_status == 0, result.standard_output, result.standard_error};
}

std::vector<std::string> unused_definitions(const std::string& source) {
  std::set<std::string> used;
  std::vector<std::string> defined;
  std::istringstream lines(source);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("DEF ")) {
      defined.push_back(line.substr(4, line.find(' ', 4) - 4));
      continue;
    }
    // An instruction: a blank, the mnemonic, and its operands after the next blanks.
    if (!line.starts_with(' ') || line.starts_with(" db ") || line.starts_with(" ds ")) continue;
    const std::size_t operands = line.find_first_not_of(' ', line.find(' ', 1));
    if (operands == std::string::npos) continue;
    std::string word;
    for (const char c : line.substr(operands, line.find(';', operands) - operands) + ',') {
      if (c == ',' || c == '[' || c == ']' || c == '+' || c == ' ') {
        if (!word.empty()) used.insert(word);
        word.clear();
      } else {
        word += c;
      }
    }
  }
  std::erase_if(defined, [&used](const std::string& name) { return used.contains(name); });
  return defined;
}

std::set<std::string> named_places(const std::string& symbols) {
  std::set<std::string> places;
  std::istringstream lines(symbols);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == ';' || line.find(':') == std::string::npos) continue;
    places.insert(line);
  }
  return places;
}

}  // namespace talvex::testing
