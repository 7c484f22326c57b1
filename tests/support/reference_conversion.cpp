#include "support/reference_conversion.h"

#include <algorithm>
#include <set>

#include "errors/error.h"
#include "errors/messages.h"

namespace talvex::testing {

namespace {

const std::string kEnd = "end";
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// The first line without a UTF-8 byte-order mark: the mark is no part of its columns.
std::string without_mark(const std::string& line) {
  return line.starts_with(kUtf8Mark) ? line.substr(kUtf8Mark.size()) : line;
}

// Characters at positions from..to (counted from 1) that the text has.
std::string chars(const std::string& text, std::size_t from, std::size_t to) {
  std::string result;
  for (std::size_t p = from; p <= to && p <= text.size(); ++p) result += text[p - 1];
  return result;
}

bool in(const std::string& opcode, const std::vector<std::string>& table) {
  return std::find(table.begin(), table.end(), opcode) != table.end();
}

const std::vector<std::string> kSecondPrefix = {"01", "11", "21", "31", "06", "0E", "16", "1E",
                                                "26", "2E", "36", "3E", "C6", "CE", "DE"};
const std::vector<std::string> kFirstPrefix = {"C7", "CF", "D7", "DF", "E7", "EF", "F7",
                                               "FF", "D6", "E6", "EE", "F6", "FE"};
const std::vector<std::string> kBranchSecond = {"20", "28", "30", "38", "C2", "CA",
                                                "D2", "DA", "C4", "CC", "D4", "DC"};
const std::vector<std::string> kBranchFirst = {"18", "C3", "CD"};

std::string intermediate_line(const std::string& line, std::vector<std::string>& targets) {
  const std::string address = chars(line, 6, 9);
  const std::string opcode = chars(line, 11, 12);
  std::string mnemonic = chars(line, 24, 27);
  std::string field;
  for (char c : chars(line, 29, 39)) {
    if (c == '(') c = '[';
    if (c == ')') c = ']';
    if (c != ' ') field += c;
  }
  std::string first = field;
  std::string second;
  for (std::size_t p = 1; p <= field.size(); ++p) {
    if (field[p - 1] == ',') {
      first = chars(field, 1, p - 1);
      second = chars(field, p + 1, field.size());
      break;
    }
  }
  std::string trailing;
  if (in(opcode, kSecondPrefix)) second = "$" + second;
  if (in(opcode, kFirstPrefix)) first = "$" + first;
  if (opcode == "E0") {
    mnemonic = "ldio";
    first = "[$" + chars(first, 7, 8) + "]";
    trailing = chars(line, 41, 50);
  }
  if (opcode == "F0") {
    mnemonic = "ldio";
    second = "[$" + chars(second, 7, 8) + "]";
    trailing = chars(line, 41, 50);
  }
  if (opcode == "EA") first = "[$" + chars(first, 2, 5) + "]";
  if (opcode == "FA") second = "[$" + chars(second, 2, 5) + "]";
  if (in(opcode, kBranchSecond)) targets.push_back(second);
  if (in(opcode, kBranchFirst)) targets.push_back(first);

  std::string result = address + " " + mnemonic;
  if (!first.empty()) result += " " + first;
  if (!second.empty()) result += "," + second;
  // The trailing text is never on a branch, so it may stay on through the label pass.
  if (!trailing.empty()) result += "    " + trailing;
  return result;
}

// The targets collected before the end marker, as a set: a scan of the list for every
// line made the plain implementation the slowest part of the tests that use it.
std::set<std::string> collected(const std::vector<std::string>& targets) {
  std::set<std::string> found;
  for (std::size_t i = 0; targets.at(i) != kEnd; ++i) found.insert(targets.at(i));
  return found;
}

}  // namespace

std::vector<std::string> reference_split(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\0'));
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < text.size()) {
    std::string line;
    while (p < text.size() && text[p] != '\r' && text[p] != '\n') line += text[p++];
    lines.push_back(line);
    if (p < text.size() && text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') ++p;
  }
  return lines;
}

void reference_run(ReferenceLists& lists, bool modern, const ReferenceNaming& naming) {
  lists.output.clear();
  lists.targets.clear();
  lists.intermediate.clear();
  // A listing that starts as UTF-16 text does is refused, in either form.
  if (!lists.source.empty()) {
    const std::string first = without_mark(lists.source.front());
    if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
      throw Error(std::string(kUtf16ListingMessage));
    }
  }
  if (modern) {
    lists.output = reference_modern_lines(lists.source, naming);
    return;
  }
  lists.source.push_back(kEnd);
  // The lines as the conversion reads them; the listing list keeps the mark.
  std::vector<std::string> read = lists.source;
  read.front() = without_mark(read.front());
  for (std::size_t i = 0; read.at(i) != kEnd; ++i) {
    lists.intermediate.push_back(intermediate_line(read.at(i), lists.targets));
  }
  lists.intermediate.push_back(kEnd);
  lists.targets.push_back(kEnd);
  const std::set<std::string> targets = collected(lists.targets);
  for (std::size_t i = 0; lists.intermediate.at(i) != kEnd; ++i) {
    const std::string& line = lists.intermediate.at(i);
    const std::string address = chars(line, 1, 4);
    if (targets.contains(address)) lists.output.push_back("L" + address + ":");
    std::string converted = chars(line, 5, line.size());
    const std::string mnemonic = chars(converted, 2, 5);
    if (mnemonic == "jr  " || mnemonic == "jp  " || mnemonic == "call") {
      const std::string target = converted.substr(converted.size() - 4);
      if (targets.contains(target)) {
        converted = converted.substr(0, converted.size() - 4) + "L" + target;
      }
    }
    lists.output.push_back(converted);
  }
}

std::string reference_save(std::vector<std::string>& output) {
  output.push_back(kEnd);
  std::string bytes;
  for (std::size_t i = 0; output.at(i) != kEnd; ++i) bytes += output.at(i) + "\r\n";
  return bytes;
}

std::string reference_convert(const std::string& listing_bytes, bool modern,
                              const ReferenceNaming& naming) {
  ReferenceLists lists;
  lists.source = reference_split(listing_bytes);
  reference_run(lists, modern, naming);
  return reference_save(lists.output);
}

}  // namespace talvex::testing
