#pragma once

#include <string>
#include <vector>

namespace talvex::testing {

// Where the standard output of a talvex-convert run goes.
enum class StandardOutput {
  kFile,               // a file, read back into ConvertResult::standard_output
  kClosed,             // descriptor 1 not open at all
  kFull,               // /dev/full: every write fails with "no space"
  kPipeWithoutReader,  // a pipe whose reading end is already closed
};

struct ConvertResult {
  int exit_status = -1;  // -1 when the program did not exit normally
  std::string standard_output;
  std::string standard_error;
};

// Runs talvex-convert with `arguments`. `unprivileged` runs it as the user nobody
// (through setpriv when this process is root), so that permission bits stop it even
// where the tests run as root.
ConvertResult run_convert(const std::vector<std::string>& arguments, StandardOutput output,
                          bool unprivileged = false);

}  // namespace talvex::testing
