// talvex-convert: the batch companion of the window. Converts a listing as the window's
// Open does and writes exactly the bytes that its Save writes, streaming: a listing
// file is read twice in blocks, so memory does not grow with its size.

#include <CLI/CLI.hpp>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "converter/listing_lines.h"
#include "converter/listing_conversion.h"
#include "errors/error.h"
#include "errors/error_report.h"
#include "errors/messages.h"
#include "files/in_place.h"
#include "files/io_error.h"
#include "files/listing_file.h"
#include "files/listing_reader.h"
#include "files/replaced_file.h"
#include "files/source_writer.h"
#include "files/symbol_file.h"
#include "files/system_file.h"
#include "project/project_warnings.h"
#include "project/project_writer.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr std::string_view kStandardStream = "-";

// Where the source goes: standard output, or a file that replaces the named one only
// once it is complete.
class Destination {
 public:
  Destination(const std::string& output_file, talvex::InPlace in_place)
      : name_(talvex::kStandardOutputName) {
    if (output_file.empty() || output_file == kStandardStream) return;
    name_ = output_file;
    // The files layer says "File access denied" of a folder, as a Save does.
    if (talvex::is_folder(output_file)) {
      throw talvex::Error(talvex::diagnostic_text(talvex::DiagnosticId::kOutputIsFolder,
                                                  {talvex::shown_file_name(output_file)}));
    }
    try {
      file_.emplace(output_file, talvex::PipeReader::kAwait, in_place);
    } catch (const talvex::IoError& error) {
      throw error.named(output_file);
    }
  }
  [[nodiscard]] talvex::NativeFile fd() const noexcept {
    return file_ ? file_->fd() : talvex::standard_output();
  }
  // How messages name it.
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  void finish() {
    if (file_) {
      file_->commit();
      return;
    }
    talvex::close_standard_output();
  }

 private:
  std::string name_;
  std::optional<talvex::ReplacedFile> file_;
};

// The first bytes of the regular file `input`, where its encoding shows.
std::string first_bytes(talvex::NativeFile input) {
  std::string start(8, '\0');
  start.resize(talvex::read_at(input, start.data(), start.size(), 0));
  return start;
}

struct Request {
  std::string listing;
  std::string output_file;
  talvex::InPlace in_place = talvex::InPlace::kSafe;
  talvex::SourceForm form = talvex::kDefaultForm;
};

talvex::ConversionReport convert(const Request& request, const talvex::NamingOptions& naming,
                                 bool& to_standard_output) {
  const std::string& listing = request.listing;
  const std::string& output_file = request.output_file;
  std::optional<talvex::FileDescriptor> opened;
  talvex::NativeFile input = talvex::standard_input();
  std::string listing_name(talvex::kStandardInputName);
  if (listing != kStandardStream) {
    // Errors name a file by its full name, as the window's file dialog gives it.
    listing_name = talvex::full_name(listing);
    opened.emplace(talvex::open_listing(listing_name));
    input = opened->get();
  }
  const bool to_output = output_file.empty() || output_file == kStandardStream;
  to_standard_output = to_output;
  // Written through standard output (">>" most often), the listing would grow with every
  // block of its own source that its second reading takes in.
  if (to_output && talvex::is_same_open_file(input, talvex::standard_output())) {
    throw talvex::Error(talvex::diagnostic_text(talvex::DiagnosticId::kOutputIsListing,
                                                {talvex::shown_file_name(listing_name)}));
  }
  const bool regular = talvex::is_regular_file(input);
  // A regular file is read twice, block by block. Anything else cannot be read again
  // and is held in memory; so is a listing that is also the output, which a write in
  // place would empty before it is read a second time.
  const bool read_twice = regular && (to_output || !talvex::is_same_file(input, output_file));
  // Refused before any file is made.
  const auto name_read_error = [&listing_name](const talvex::IoError& error) {
    return error.named(listing_name);
  };
  if (read_twice) {
    try {
      talvex::refuse_wide_text(talvex::line_without_byte_order_mark(0, first_bytes(input)));
    } catch (const talvex::IoError& error) {
      throw name_read_error(error);
    }
  }
  // A listing from a pipe may be long in coming: an output that cannot be made fails
  // before it is awaited.
  std::optional<Destination> destination;
  if (!regular) destination.emplace(output_file, request.in_place);
  talvex::ByteBuffer held;
  if (!read_twice) {
    try {
      held = talvex::read_listing_text(input);
    } catch (const talvex::IoError& error) {
      throw name_read_error(error);
    }
    // Closed once held: Windows replaces no file that is still open.
    opened.reset();
    talvex::refuse_wide_text(
        talvex::line_without_byte_order_mark(0, std::string_view(held.data(), held.size())));
  }
  if (!destination) destination.emplace(output_file, request.in_place);

  auto writer = std::make_unique<talvex::SourceWriter>(destination->fd(),
                                                       destination->name());
  talvex::ConversionReport report;
  if (read_twice) {
    talvex::ListingReader reader(input, listing_name);
    report = talvex::convert_listing([&reader](auto&& visit) { reader.for_each_line(visit); },
                                     request.form, *writer, naming);
  } else {
    const std::string_view text(held.data(), held.size());
    report = talvex::convert_listing([text](auto&& visit) { talvex::for_each_line(text, visit); },
                                     request.form, *writer, naming);
  }
  writer->flush();
  try {
    destination->finish();
  } catch (const talvex::IoError& error) {
    throw error.named(destination->name());
  }
  return report;
}

// Writes the warning `text` on standard error.
void warn(std::string_view text) {
  talvex::write_text(talvex::standard_error(), talvex::error_report_text(text) + '\n');
}

// Writes the error `message` on standard error; gives the exit status of a failure.
int fail(std::string_view message) {
  warn(message);
  return kFailed;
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

// Warns of what the symbol file `name` held that the names leave out.
void warn_of_symbol_file(const talvex::SymbolFileCounts& counts, const std::string& name) {
  for (const std::string& warning : talvex::symbol_file_warnings(counts, name)) warn(warning);
}

// Writes the project of --project and reports it; gives the exit status.
int run_project(talvex::ProjectOptions options) {
  try {
    const talvex::ProjectReport report = talvex::write_project(options);
    for (const std::string& warning : talvex::project_warnings(report, options.symbol_file)) {
      warn(warning);
    }
  } catch (const talvex::Error& error) {
    return fail(error.what());
  } catch (const std::bad_alloc&) {
    return fail(talvex::kOutOfMemoryMessage);
  }
  return 0;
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
                 "modern form gives to labels, memory operands, 16-bit immediates and rst "
                 "vectors; - reads standard input when the listing does not")
      ->option_text("FILE");
  app.add_option("--bank", bank_text,
                 "ROM bank (0 to 511) of the listing's code at $4000-$7FFF, for its names and "
                 "sections; 0 for a program without banks (rgblink -t). A list B0,B1,... gives "
                 "the banks of the copies of $4000-$7FFF listed one after another; copies past "
                 "it continue after the highest. 1 when not given (with --rom, found in the ROM)")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return talvex::RomBanks::from_text(text)
                       ? std::string()
                       : talvex::diagnostic_text(talvex::DiagnosticId::kBankOption);
          },
          ""))
      ->option_text("N|N,N,...");
  std::string code_id;
  add_choice_option(app, "--code", code_id,
                    "How the modern form tells code from data:",
                    talvex::kCodeModes);
  std::string mbc_name;
  // Every type is named, so that the shell's completion offers them.
  std::string mbc_types;
  for (const talvex::CartridgeType& type : talvex::kCartridgeTypes) {
    mbc_types.append(mbc_types.empty() ? "" : ", ").append(type.name);
  }
  app.add_option("--mbc", mbc_name,
                 "Cartridge type (one of " + mbc_types +
                     "), whose bank registers name the stores to $0000-$7FFF where the listing "
                     "shows no byte at $0147 (with --project and --rom, the ROM's byte there "
                     "when not given)")
      ->check(CLI::Validator(
          [](const std::string& text) {
            return talvex::cartridge_type_named(text) != nullptr
                       ? std::string()
                       : talvex::diagnostic_text(talvex::DiagnosticId::kMbcOption);
          },
          ""))
      ->option_text("TYPE");
  add_choice_option(app, "--hardware-names", hardware_id,
                    "How the modern form writes the hardware registers at $FF00-$FF7F and "
                    "$FFFF, unless the symbol file names them:",
                    talvex::kHardwareNamesChoices);
  std::string in_place_id(talvex::kInPlaceChoices[0].id);
  add_choice_option(app, "--in-place", in_place_id,
                    "What -o does with a file that cannot be replaced by a new one beside it "
                    "(its folder takes no new file, or a new one could not keep its owner and "
                    "group), whose old bytes must then make room for the source in place:",
                    talvex::kInPlaceChoices);
  std::string project_folder;
  std::string rom_file;
  bool rom_in_place = false;
  app.add_option("--project", project_folder,
                 "Folder to write the modern form into as a project: a source file per ROM "
                 "bank (bank_000.asm, ...), ram.asm, a Makefile (make; make compare), "
                 "README.md and, for each .image mark of the symbol file, gfx/NAME.png "
                 "(made into the tiles by rgbgfx; not on Windows, which keeps the bytes); a "
                 "folder that talvex-convert never wrote into must be empty, and in one that it "
                 "wrote, other files are left as they are")
      ->option_text("DIR");
  app.add_option("--rom", rom_file,
                 "The program's ROM, with --project: every listed byte is checked against it, "
                 "the banks of $4000-$7FFF are found in it unless --bank is given, and what "
                 "the listing lacks is included from it (copied into the project as "
                 "baserom.gb)")
      ->option_text("FILE");
  app.add_flag("--rom-in-place", rom_in_place,
               "With --rom: the sources include the ROM where it lies instead of a copy");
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
    talvex::write_text(talvex::standard_error(),
                       talvex::error_report_text(talvex::diagnostic_text(
                           talvex::DiagnosticId::kBothFromStandardInput)) +
                           '\n');
    return kUsageError;
  }

  const bool project = !project_folder.empty();
  for (const auto& [wrong, message] :
       {std::pair{!project && (!rom_file.empty() || rom_in_place), talvex::kRomWithoutProjectMessage},
        std::pair{project && rom_in_place && rom_file.empty(), talvex::kRomInPlaceWithoutRomMessage},
        std::pair{project && !output_file.empty(), talvex::kProjectWithOutputMessage},
        std::pair{project && app.count("--dialect") != 0 &&
                      dialect == talvex::source_form_name(talvex::SourceForm::kClassic).id,
                  talvex::kProjectClassicMessage}}) {
    if (wrong) {
      talvex::write_text(talvex::standard_error(), std::string(message) + '\n');
      return kUsageError;
    }
  }

  talvex::prepare_standard_streams();
  bool to_standard_output = false;
  talvex::end_on_interrupt_as_the_system_does();
  if (project) {
    talvex::ProjectOptions options;
    options.listing = listing;
    options.folder = project_folder;
    options.symbol_file = symbol_file;
    if (app.count("--bank") != 0) options.banks = talvex::RomBanks::from_text(bank_text);
    options.hardware =
        talvex::hardware_names_named(hardware_id).value_or(talvex::kDefaultHardwareNames);
    // --code takes only the modes' ids; none given leaves the choice to the listing.
    options.code = talvex::code_mode_named(code_id).value_or(talvex::CodeMode::kChosen);
    if (!mbc_name.empty()) options.cartridge_type = talvex::cartridge_type_named(mbc_name)->code;
    options.rom = rom_file;
    options.rom_in_place = rom_in_place;
    return run_project(std::move(options));
  }
  try {
    // --dialect, --in-place and --hardware-names take only their choices' ids.
    Request request{listing, output_file,
                    talvex::in_place_named(in_place_id).value_or(talvex::InPlace::kSafe),
                    talvex::source_form_named(dialect).value_or(talvex::kDefaultForm)};
    const talvex::RomBanks banks = *talvex::RomBanks::from_text(bank_text);
    const talvex::HardwareNames hardware =
        talvex::hardware_names_named(hardware_id).value_or(talvex::kDefaultHardwareNames);
    std::optional<talvex::SymbolNames> symbols;
    const std::string symbol_name = symbol_file == kStandardStream || symbol_file.empty()
                                        ? symbol_file
                                        : talvex::full_name(symbol_file);
    if (request.form == talvex::SourceForm::kClassic) {
      // The classic form takes no names: its options are told to be of no use, and the
      // symbol file is not read.
      std::string unused;
      std::size_t count = 0;
      for (const CLI::Option* option :
           {app.get_option("--symbols"), app.get_option("--bank"),
            app.get_option("--hardware-names"), app.get_option("--code"),
            app.get_option("--mbc")}) {
        if (option->count() == 0) continue;
        unused += (count++ == 0 ? "" : ", ") + option->get_name();
      }
      if (count != 0) {
        warn(talvex::diagnostic_text(talvex::DiagnosticId::kModernOnlyOptions, {unused}, count));
      }
    } else if (!symbol_file.empty()) {
      // Read before anything is written, so that a malformed file leaves no output.
      const bool from_input = symbol_file == kStandardStream;
      try {
        symbols.emplace(from_input ? talvex::read_symbol_file(talvex::standard_input(),
                                                              symbol_name, banks)
                                   : talvex::read_symbol_file(symbol_name, banks));
      } catch (const talvex::IoError& error) {
        throw error.named(from_input ? std::string(talvex::kStandardInputName) : symbol_name);
      }
    }
    if (symbols) warn_of_symbol_file(talvex::counts_of(*symbols), symbol_name);
    talvex::NamingOptions naming = talvex::naming_by(symbols ? &*symbols : nullptr, banks, hardware);
    // --code takes only the modes' ids; none given leaves the choice to the listing.
    naming.code = talvex::code_mode_named(code_id).value_or(talvex::CodeMode::kChosen);
    if (!mbc_name.empty()) naming.cartridge_type = talvex::cartridge_type_named(mbc_name)->code;
    const talvex::ConversionReport report = convert(request, naming, to_standard_output);
    // Nothing dropped or misread without a word.
    for (const std::string& warning : talvex::report_warnings(report)) warn(warning);
  } catch (const talvex::IoError& error) {
    // A reader that went away wants no more: the program ends as a broken pipe ends it.
    if (to_standard_output && error.reader_went_away()) return talvex::end_as_broken_pipe();
    return fail(error.what());
  } catch (const talvex::Error& error) {
    return fail(error.what());
  } catch (const std::bad_alloc&) {
    return fail(talvex::kOutOfMemoryMessage);
  }
  return 0;
}
