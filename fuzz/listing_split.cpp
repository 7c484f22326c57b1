/*
 * Plain models of loading and saving that work on whole strings, for comparing with the program's
 * own results.
 */
#include "listing_split.h"

namespace talvex::fuzz {

std::vector<std::string> split_listing(std::string_view bytes) {
  // Without a NUL, find gives npos and substr keeps everything.
  bytes = bytes.substr(0, bytes.find('\0'));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(line);
    line.clear();
    // Skipping the LF makes CR LF one line end: "a\r\n\nb" gives "a", "" and "b".
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
  }
  const bool ends_in_line_end = !bytes.empty() && (bytes.back() == '\r' || bytes.back() == '\n');
  // So "a\n" is one line, not two.
  if (!bytes.empty() && !ends_in_line_end) lines.push_back(line);
  return lines;
}

std::vector<std::string> lines_of(const LineList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.size(); ++i) lines.emplace_back(list.at(i));
  return lines;
}

std::string saved_bytes(const std::vector<std::string>& output) {
  std::string bytes;
  for (const std::string& line : output) {
    if (line == "end") break;
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace talvex::fuzz
