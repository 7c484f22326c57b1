#include "support/reference_conversion.h"

#include <algorithm>
#include <cctype>

namespace talvex::testing {

namespace {

const std::string kEnd = "end";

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

bool is_hex(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// "$" after the sign of a hex number, if the operand ends in one after a sign or is one.
std::string signed_hex(const std::string& operand) {
  std::size_t sign = operand.find_first_of("+-");
  const std::size_t digits = sign == std::string::npos ? 0 : sign + 1;
  if (!is_hex(operand.substr(digits))) return operand;
  return operand.substr(0, digits) + "$" + operand.substr(digits);
}

std::string intermediate_line(const std::string& line, std::vector<std::string>& targets,
                              bool modern, std::string& comment_out) {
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
    mnemonic = modern ? "ldh " : "ldio";
    first = (modern ? "[$FF" : "[$") + chars(first, 7, 8) + "]";
    if (!modern) trailing = chars(line, 41, 50);
  }
  if (opcode == "F0") {
    mnemonic = modern ? "ldh " : "ldio";
    second = (modern ? "[$FF" : "[$") + chars(second, 7, 8) + "]";
    if (!modern) trailing = chars(line, 41, 50);
  }
  if (opcode == "EA" || (modern && opcode == "08")) first = "[$" + chars(first, 2, 5) + "]";
  if (opcode == "FA") second = "[$" + chars(second, 2, 5) + "]";
  if (in(opcode, kBranchSecond)) targets.push_back(second);
  if (in(opcode, kBranchFirst)) targets.push_back(first);
  if (modern) {
    if (opcode == "E2" || opcode == "F2") {
      mnemonic = "ldh ";
      first = opcode == "E2" ? "[c]" : "a";
      second = opcode == "E2" ? "a" : "[c]";
    }
    if (opcode == "E8" || opcode == "F8") second = signed_hex(second);
    if (opcode == "E9") {
      mnemonic = "jp  ";
      first = "hl";
      second = "";
    }
    if (opcode == "10") {
      mnemonic = "stop";
      const std::string byte = chars(line, 14, 15);
      first = byte.size() == 2 && is_hex(byte) && byte != "00" ? "$" + byte : "";
      second = "";
    }
    const bool has_rule =
        in(opcode, kSecondPrefix) || in(opcode, kFirstPrefix) || in(opcode, kBranchSecond) ||
        in(opcode, kBranchFirst) ||
        in(opcode, {"E0", "F0", "EA", "FA", "08", "E2", "F2", "E8", "F8", "E9", "10"});
    if (!has_rule && (mnemonic == "db" || mnemonic == "db " || mnemonic == "db  ")) {
      if (is_hex(first)) first = "$" + first;
      if (is_hex(second)) second = "$" + second;
    }
    std::string comment = chars(line, 41, line.size());
    while (!comment.empty() && comment.back() == ' ') comment.pop_back();
    if (!comment.empty()) comment_out = "    " + (comment[0] == ';' ? comment : "; " + comment);
  }

  std::string result = address + " " + mnemonic;
  if (!first.empty()) result += " " + first;
  if (!second.empty()) result += "," + second;
  // The classic form's trailing text is never on a branch, so it may stay on; the
  // modern form's comment is kept apart until the label pass is done.
  if (!trailing.empty()) result += "    " + trailing;
  return result;
}

bool collected(const std::vector<std::string>& targets, const std::string& key) {
  for (std::size_t i = 0;; ++i) {
    if (targets.at(i) == kEnd) return false;
    if (targets.at(i) == key) return true;
  }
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

void reference_run(ReferenceLists& lists, bool modern) {
  lists.source.push_back(kEnd);
  lists.output.clear();
  lists.targets.clear();
  lists.intermediate.clear();
  std::vector<std::string> comments;
  for (std::size_t i = 0; lists.source.at(i) != kEnd; ++i) {
    std::string comment;
    lists.intermediate.push_back(
        intermediate_line(lists.source.at(i), lists.targets, modern, comment));
    comments.push_back(comment);
  }
  lists.intermediate.push_back(kEnd);
  lists.targets.push_back(kEnd);
  for (std::size_t i = 0; lists.intermediate.at(i) != kEnd; ++i) {
    const std::string& line = lists.intermediate.at(i);
    const std::string address = chars(line, 1, 4);
    if (collected(lists.targets, address)) lists.output.push_back("L" + address + ":");
    std::string converted = chars(line, 5, line.size());
    const std::string mnemonic = chars(converted, 2, 5);
    if (mnemonic == "jr  " || mnemonic == "jp  " || mnemonic == "call") {
      const std::string target = converted.substr(converted.size() - 4);
      if (collected(lists.targets, target)) {
        converted = converted.substr(0, converted.size() - 4) + "L" + target;
      }
    }
    // In the modern form a branch's comment follows its operand: the label goes before it.
    lists.output.push_back(converted + comments.at(i));
  }
  if (!modern) return;
  // Targets of four hex digits that no line's address gave a label line, by address.
  std::vector<std::string> outside;
  for (std::size_t i = 0; lists.targets.at(i) != kEnd; ++i) {
    const std::string& target = lists.targets.at(i);
    if (!is_hex(target) || target.size() != 4) continue;
    bool has_label_line = false;
    for (std::size_t j = 0; lists.intermediate.at(j) != kEnd; ++j) {
      if (chars(lists.intermediate.at(j), 1, 4) == target) has_label_line = true;
    }
    if (!has_label_line && std::find(outside.begin(), outside.end(), target) == outside.end()) {
      outside.push_back(target);
    }
  }
  std::sort(outside.begin(), outside.end(), [](const std::string& a, const std::string& b) {
    const unsigned long va = std::stoul(a, nullptr, 16);
    const unsigned long vb = std::stoul(b, nullptr, 16);
    return va != vb ? va < vb : a < b;
  });
  for (const std::string& target : outside) {
    lists.output.push_back("DEF L" + target + " EQU $" + target);
  }
}

std::string reference_save(std::vector<std::string>& output) {
  output.push_back(kEnd);
  std::string bytes;
  for (std::size_t i = 0; output.at(i) != kEnd; ++i) bytes += output.at(i) + "\r\n";
  return bytes;
}

std::string reference_convert(const std::string& listing_bytes, bool modern) {
  ReferenceLists lists;
  lists.source = reference_split(listing_bytes);
  reference_run(lists, modern);
  return reference_save(lists.output);
}

}  // namespace talvex::testing
