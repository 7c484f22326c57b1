// talvex-convert: the batch companion of the window. Loads a listing as Open does,
// runs the conversion and writes exactly the bytes that Save would write.

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>

#include "converter/conversion_run.h"
#include "errors/error_report.h"
#include "files/io_error.h"
#include "files/listing_file.h"
#include "files/source_file.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr std::string_view kStandardStream = "-";

// Errors name a file by its full name, as the window's file dialog gives it.
std::string full_name(const std::string& file_name) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(file_name, error);
  return error ? file_name : full.string();
}

void convert(const std::string& listing, const std::string& output_file) {
  talvex::LineLists lists;
  if (listing == kStandardStream) {
    talvex::load_listing(STDIN_FILENO, "-", lists.source);
  } else {
    talvex::load_listing(full_name(listing), lists.source);
  }
  talvex::run_conversion(lists);
  if (!output_file.empty() && output_file != kStandardStream) {
    talvex::save_source(output_file, lists.output);
    return;
  }
  talvex::write_source(STDOUT_FILENO, lists.output);
  // A full disk or a lost pipe may only show when standard output is closed.
  if (::close(STDOUT_FILENO) != 0) {
    throw talvex::io_error_from_errno(errno, talvex::FileStep::kClose);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Converts the disassembly listing of a Game Boy program into assembler source.",
               "talvex-convert"};
  std::string listing;
  std::string output_file;
  app.add_option("LISTING", listing, "Listing file to convert; - reads standard input")
      ->required();
  app.add_option("-o,--output", output_file,
                 "File to write the source to; standard output when not given");
  app.set_version_flag("--version", std::string(TALVEX_VERSION));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kUsageError;
  }

  // A reader that goes away is a write error to report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    convert(listing, output_file);
  } catch (const talvex::Error& error) {
    std::cerr << talvex::error_report_text(error.what()) << '\n';
    return kFailed;
  } catch (const std::bad_alloc&) {
    std::cerr << talvex::error_report_text("Unable to insert a line") << '\n';
    return kFailed;
  }
  return 0;
}
