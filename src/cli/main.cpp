// talvex-convert: the batch companion of the window. Converts a listing as the window's
// Open does and writes exactly the bytes that its Save writes, streaming: a listing
// file is read twice in blocks, so memory does not grow with its size.

#include <CLI/CLI.hpp>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "converter/text/line_cut.h"
#include "converter/listing_conversion.h"
#include "errors/error.h"
#include "errors/error_report.h"
#include "errors/messages.h"
#include "files/listing_file.h"
#include "files/listing_reader.h"
#include "files/replaced_file.h"
#include "files/source_writer.h"
#include "files/symbol_file.h"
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

talvex::ConversionReport convert(const std::string& listing, const std::string& output_file,
                                 talvex::SourceForm form, const talvex::NamingOptions& naming) {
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
  talvex::ConversionReport report;
  if (read_twice) {
    talvex::ListingReader reader(input);
    report = talvex::convert_listing([&reader](auto&& visit) { reader.for_each_line(visit); },
                                     form, *writer, naming);
  } else {
    const std::string_view text(held.data(), held.size());
    report = talvex::convert_listing([text](auto&& visit) { talvex::for_each_line(text, visit); },
                                     form, *writer, naming);
  }
  writer->flush();
  destination->finish();
  return report;
}

// Adds an option that takes one of the ids of `choices` (a table of entries with an id
// and a description): its help is `lead` followed by each id and its description.
template <class Choices>
void add_choice_option(CLI::App& app, const std::string& name, std::string& value,
                       const std::string& lead, const Choices& choices) {
  std::vector<std::string> ids;
  std::string text;
  std::string help = lead;
  for (const auto& choice : choices) {
    ids.emplace_back(choice.id);
    text += (text.empty() ? "" : "|") + std::string(choice.id);
    help += (ids.size() == 1 ? " " : "; ") + std::string(choice.id) + " (" +
            std::string(choice.description) + ")";
  }
  app.add_option(name, value, help)
      ->check(CLI::IsMember(ids).description(""))
      ->option_text(text);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Converts the disassembly listing of a Game Boy program into assembler source.",
               "talvex-convert"};
  std::string listing;
  std::string output_file;
  std::string dialect(talvex::source_form_name(talvex::kDefaultForm).id);
  std::string symbol_file;
  std::string bank_text = "1";
  // The default choice is the first in its table.
  std::string hardware_id(talvex::kHardwareNamesChoices[0].id);
  app.add_option("LISTING", listing, "Listing file to convert; - reads standard input")->required();
  app.add_option("-o,--output", output_file,
                 "File to write the source to; standard output when not given");
  // The forms' ids and descriptions come from the one table of forms.
  add_choice_option(app, "--dialect", dialect, "Form of the source:", talvex::kSourceForms);
  app.add_option("--symbols", symbol_file,
                 "Symbol file (BB:AAAA Name lines, as rgblink -n writes it) whose names the "
                 "modern form gives to labels and memory operands; - reads standard input "
                 "when the listing does not")
      ->option_text("FILE");
  app.add_option("--bank", bank_text,
                 "ROM bank (0 to 511) of the listing's code at $4000-$7FFF, for its names and "
                 "sections; 0 for a program without banks (rgblink -t). A list B0,B1,... gives "
                 "the banks of the copies of $4000-$7FFF listed one after another; copies past "
                 "it continue after the highest. 1 when not given")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return talvex::RomBanks::from_text(text)
                       ? std::string()
                       : "--bank takes a bank from 0 to 511 or a list of different banks from "
                         "1 to 511, such as 3,15,16";
          },
          ""))
      ->option_text("N|N,N,...");
  add_choice_option(app, "--hardware-names", hardware_id,
                    "How the modern form writes the hardware registers at $FF00-$FF7F and "
                    "$FFFF, unless the symbol file names them:",
                    talvex::kHardwareNamesChoices);
  app.set_version_flag("--version", std::string(TALVEX_VERSION));
  // "/" starts a path, never an option, on Windows as elsewhere.
  app.allow_windows_style_options(false);
  std::vector<std::string> arguments = talvex::program_arguments(argc, argv);
  std::vector<char*> argument_pointers;
  for (std::string& argument : arguments) {
    if (talvex::is_help_request(argument)) argument = "--help";
    argument_pointers.push_back(argument.data());
  }
  try {
    app.parse(static_cast<int>(argument_pointers.size()), argument_pointers.data());
  } catch (const CLI::ParseError& error) {
    // The help and usage errors go out as every message does (a wrong argument is named
    // in them, and may be any text).
    std::ostringstream out;
    std::ostringstream err;
    const int status = app.exit(error, out, err);
    talvex::write_text(talvex::standard_output(), out.str());
    talvex::write_text(talvex::standard_error(), err.str());
    return status == 0 ? 0 : kUsageError;
  }

  if (listing == kStandardStream && symbol_file == kStandardStream) {
    std::cerr << "The listing and the symbol file cannot both be read from standard input.\n";
    return kUsageError;
  }

  talvex::prepare_standard_streams();
  try {
    // --dialect takes only the forms' ids.
    const talvex::SourceForm form =
        talvex::source_form_named(dialect).value_or(talvex::kDefaultForm);
    // Read before anything is written, so that a malformed file leaves no output.
    const talvex::RomBanks banks = *talvex::RomBanks::from_text(bank_text);
    std::optional<talvex::SymbolNames> symbols;
    if (symbol_file == kStandardStream) {
      symbols.emplace(talvex::read_symbol_file(talvex::standard_input(), "-", banks));
    } else if (!symbol_file.empty()) {
      symbols.emplace(talvex::read_symbol_file(talvex::full_name(symbol_file), banks));
      if (symbols->skipped_names != 0) {
        const std::size_t skipped = symbols->skipped_names;
        talvex::write_text(talvex::standard_error(),
                           talvex::left_out_names_message(skipped) + '\n');
      }
    }
    // --hardware-names takes only the choices' ids.
    const talvex::HardwareNames hardware =
        talvex::hardware_names_named(hardware_id).value_or(talvex::kDefaultHardwareNames);
    const talvex::ConversionReport report =
        convert(listing, output_file, form,
                talvex::naming_by(symbols ? &*symbols : nullptr, banks, hardware));
    // Nothing dropped without a word: the bytes of such lines are not in the source.
    if (report.off_column_lines != 0) {
      talvex::write_text(talvex::standard_error(),
                         talvex::off_column_lines_message(report.off_column_lines,
                                                          report.first_off_column_line) +
                             '\n');
    }
  } catch (const talvex::Error& error) {
    talvex::write_text(talvex::standard_error(), talvex::error_report_text(error.what()) + '\n');
    return kFailed;
  } catch (const std::bad_alloc&) {
    talvex::write_text(talvex::standard_error(),
                       talvex::error_report_text(talvex::kOutOfMemoryMessage) + '\n');
    return kFailed;
  }
  return 0;
}
