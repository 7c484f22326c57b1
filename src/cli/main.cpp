// talvex-convert: the batch companion of the window. Converts a listing as the window's
// Open does and writes exactly the bytes that its Save writes, streaming: a listing
// file is read twice in blocks, so memory does not grow with its size.

#include <CLI/CLI.hpp>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "converter/line_cut.h"
#include "converter/listing_conversion.h"
#include "errors/error.h"
#include "errors/error_report.h"
#include "files/listing_file.h"
#include "files/listing_reader.h"
#include "files/replaced_file.h"
#include "files/source_writer.h"
#include "files/system_file.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr std::string_view kStandardStream = "-";

// Where the source goes: standard output, or a file that replaces the named one only
// once it is complete.
class Destination {
 public:
  explicit Destination(const std::string& output_file) {
    if (!output_file.empty() && output_file != kStandardStream) file_.emplace(output_file);
  }
  [[nodiscard]] talvex::NativeFile fd() const noexcept {
    return file_ ? file_->fd() : talvex::standard_output();
  }
  void finish() {
    if (file_) {
      file_->commit();
      return;
    }
    talvex::close_standard_output();
  }

 private:
  std::optional<talvex::ReplacedFile> file_;
};

void convert(const std::string& listing, const std::string& output_file, talvex::SourceForm form) {
  std::optional<talvex::FileDescriptor> opened;
  talvex::NativeFile input = talvex::standard_input();
  if (listing != kStandardStream) {
    // Errors name a file by its full name, as the window's file dialog gives it.
    opened.emplace(talvex::open_listing(talvex::full_name(listing)));
    input = opened->get();
  }
  const bool regular = talvex::is_regular_file(input);
  // A regular file is read twice, block by block. Anything else cannot be read again
  // and is held in memory; so is a listing that is also the output, which a write in
  // place would empty before it is read a second time.
  const bool read_twice =
      regular && (output_file == kStandardStream || !talvex::is_same_file(input, output_file));
  // A listing from a pipe may be long in coming: an output that cannot be made fails
  // before it is awaited.
  std::optional<Destination> destination;
  if (!regular) destination.emplace(output_file);
  talvex::ByteBuffer held;
  if (!read_twice) {
    held = talvex::read_listing_text(input);
    // Closed once held: Windows replaces no file that is still open.
    opened.reset();
  }
  if (!destination) destination.emplace(output_file);

  auto writer = std::make_unique<talvex::SourceWriter>(destination->fd());
  if (read_twice) {
    talvex::ListingReader reader(input);
    talvex::convert_listing([&reader](auto&& visit) { reader.for_each_line(visit); }, form,
                            *writer);
  } else {
    const std::string_view text(held.data(), held.size());
    talvex::convert_listing([text](auto&& visit) { talvex::for_each_line(text, visit); }, form,
                            *writer);
  }
  writer->flush();
  destination->finish();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Converts the disassembly listing of a Game Boy program into assembler source.",
               "talvex-convert"};
  std::string listing;
  std::string output_file;
  std::string dialect = "classic";
  app.add_option("LISTING", listing, "Listing file to convert; - reads standard input")->required();
  app.add_option("-o,--output", output_file,
                 "File to write the source to; standard output when not given");
  app.add_option("--dialect", dialect,
                 "Form of the source: classic (the default; ldio, for assemblers of the "
                 "listing's time and RGBDS before 0.9) or modern (ldh and $ on every hex "
                 "number, for RGBDS 0.9, 1.0 and later)")
      ->check(CLI::IsMember({"classic", "modern"}).description(""))
      ->option_text("classic|modern");
  app.set_version_flag("--version", std::string(TALVEX_VERSION));
  // "/" starts a path, never an option, on Windows as elsewhere.
  app.allow_windows_style_options(false);
  const std::vector<std::string> arguments = talvex::program_arguments(argc, argv);
  std::vector<char*> argument_pointers;
  for (const std::string& argument : arguments) {
    argument_pointers.push_back(const_cast<char*>(argument.c_str()));
  }
  try {
    app.parse(static_cast<int>(argument_pointers.size()), argument_pointers.data());
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kUsageError;
  }

  talvex::prepare_standard_streams();
  try {
    convert(listing, output_file,
            dialect == "modern" ? talvex::SourceForm::kModern : talvex::SourceForm::kClassic);
  } catch (const talvex::Error& error) {
    std::cerr << talvex::error_report_text(error.what()) << '\n';
    return kFailed;
  } catch (const std::bad_alloc&) {
    std::cerr << talvex::error_report_text("Unable to insert a line") << '\n';
    return kFailed;
  }
  return 0;
}
