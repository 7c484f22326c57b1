#pragma once

#include <string>
#include <vector>

namespace talvex::testing {

struct ProgramResult {
  int exit_status = -1;  // -1 when the program did not exit normally
  std::string standard_output;
  std::string standard_error;
};

// The message a program wrote to its standard error, without the line end the system
// gives it.
inline std::string message_of(const ProgramResult& result) {
  std::string text = result.standard_error;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Runs a program to its end with `input` on its standard input, and gives its exit
// status and what it wrote to its standard output and error.
ProgramResult run_program(const std::vector<std::string>& arguments, const std::string& input = "");

// The name by which a test program reaches a file that the build named: the same name,
// but on Windows under Wine, where the build machine's "/" is the drive Z:.
std::string build_file(const std::string& name);

}  // namespace talvex::testing
