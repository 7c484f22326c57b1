#include "window_core/window_core.h"

#include <new>

#include "window_core/converted_listing.h"
#include "converter/listing_conversion.h"
#include "errors/error.h"
#include "errors/error_report.h"
#include "errors/messages.h"
#include "files/listing_file.h"
#include "files/source_file.h"
#include "window_core/application_title.h"
#include "window_core/dialog_folder.h"
#include "window_core/file_fault.h"
#include "window_core/form_choice.h"
#include "window_core/held_source.h"
#include "files/io_error.h"
#include "project/project_warnings.h"
#include "project/project_writer.h"

namespace talvex {

namespace {

constexpr std::string_view kProposedSourceName = "1.asm";

std::string shown_part(std::string_view line) {
  return std::string(line.substr(0, LineList::kMostShownBytes));
}

// The file type of the dialog for `text` ("asm files (*.asm)"): its pattern is what the
// parentheses hold.
FileType file_type(std::string_view text) {
  const std::size_t open = text.rfind('(');
  const std::size_t close = text.rfind(')');
  std::string pattern = "*";
  if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
    pattern = std::string(text.substr(open + 1, close - open - 1));
  }
  return {std::string(text), pattern};
}

// Shows the busy cursor for as long as it lives.
class BusyWhile {
 public:
  explicit BusyWhile(BusyCursor& cursor) : cursor_(cursor) { cursor_.show_busy(); }
  BusyWhile(const BusyWhile&) = delete;
  BusyWhile& operator=(const BusyWhile&) = delete;
  ~BusyWhile() { cursor_.show_normal(); }

 private:
  BusyCursor& cursor_;
};

// Tells a display of a change of its list: changing now, changed when this goes.
class ListChange {
 public:
  ListChange(LineListDisplay& display, LinesChange change) : display_(display), change_(change) {
    display_.lines_changing();
  }
  ListChange(const ListChange&) = delete;
  ListChange& operator=(const ListChange&) = delete;
  ~ListChange() { display_.lines_changed(change_); }

 private:
  LineListDisplay& display_;
  LinesChange change_;
};

}  // namespace

// A loaded listing and its source, together so the source never outlives its lines.
struct WindowCore::Loaded {
  ListingText listing;
  ConvertedListing source;
  std::string file_name;  // empty before the first load
  ConversionReport classic_report;
  // The source in the modern form, when that is chosen.
  std::optional<HeldSource> held;
};

class WindowCore::ListingLines final : public LineList {
 public:
  explicit ListingLines(const WindowCore& core) : core_(core) {}
  [[nodiscard]] std::size_t count() const override {
    return core_.loaded_->listing.line_count() + core_.listing_end_markers_;
  }
  [[nodiscard]] std::string line(std::size_t index) const override {
    return std::string(view(index));
  }
  [[nodiscard]] std::string shown_line(std::size_t index) const override {
    return shown_part(view(index));
  }

 private:
  [[nodiscard]] std::string_view view(std::size_t index) const {
    const ListingText& listing = core_.loaded_->listing;
    return index < listing.line_count() ? listing.line(index) : kEndMarker;
  }
  const WindowCore& core_;
};

class WindowCore::OutputLines final : public LineList {
 public:
  explicit OutputLines(const WindowCore& core) : core_(core) {}
  [[nodiscard]] std::size_t count() const override {
    return rows() + core_.output_end_markers_;
  }
  [[nodiscard]] std::string line(std::size_t index) const override {
    if (index >= rows()) return std::string(kEndMarker);
    const Loaded& loaded = *core_.loaded_;
    return loaded.held ? std::string(loaded.held->row(index)) : loaded.source.row(index);
  }
  [[nodiscard]] std::string shown_line(std::size_t index) const override {
    // A row is converted whole: its label depends on its last characters. Only what a
    // list draws is kept of it.
    std::string text = line(index);
    if (text.size() > kMostShownBytes) text.resize(kMostShownBytes);
    return text;
  }

 private:
  [[nodiscard]] std::size_t rows() const {
    const Loaded& loaded = *core_.loaded_;
    return loaded.held ? loaded.held->row_count() : loaded.source.row_count();
  }
  const WindowCore& core_;
};

WindowCore::WindowCore(Dialogs& dialogs, BusyCursor& busy, LineListDisplay& listing_display,
                       LineListDisplay& output_display, std::string_view program_file)
    : dialogs_(dialogs),
      busy_(busy),
      listing_display_(listing_display),
      output_display_(output_display),
      error_caption_(application_title(program_file)),
      loaded_(std::make_unique<Loaded>()),
      listing_lines_(std::make_unique<ListingLines>(*this)),
      output_lines_(std::make_unique<OutputLines>(*this)) {}

WindowCore::~WindowCore() = default;

const LineList& WindowCore::listing_list() const noexcept { return *listing_lines_; }
const LineList& WindowCore::output_list() const noexcept { return *output_lines_; }

const std::vector<FileType>& WindowCore::save_file_types() {
  // The file types of the forms, from the table of forms: the first form's, then all
  // files, then the others'. "*" and not "*.*": on POSIX systems "*.*" would leave out
  // every file without a dot.
  static const std::vector<FileType> types = [] {
    std::vector<FileType> all;
    for (const SourceFormName& name : kSourceForms) {
      all.push_back(file_type(name.file_type));
      if (all.size() == 1) all.push_back(file_type("all files (*)"));
    }
    return all;
  }();
  return types;
}

const std::vector<FileType>& WindowCore::symbol_file_types() {
  static const std::vector<FileType> types = {file_type("symbol files (*.sym)"),
                                              file_type("all files (*)")};
  return types;
}

const std::vector<FileType>& WindowCore::rom_file_types() {
  static const std::vector<FileType> types = {file_type("Game Boy ROMs (*.gb *.gbc)"),
                                              file_type("all files (*)")};
  return types;
}

std::string WindowCore::dialog_folder() const {
  return listing_folder_.empty() ? working_folder() : listing_folder_;
}

void WindowCore::open() {
  const std::optional<std::string> chosen =
      dialogs_.ask_open_file_name({dialog_folder(), listing_name_, {}});
  if (chosen) listing_name_ = *chosen;
  load_and_run(chosen ? &listing_name_ : nullptr);
}

void WindowCore::open_file(const std::string& file_name) {
  listing_name_ = file_name;
  load_and_run(&listing_name_);
}

void WindowCore::load_and_run(const std::string* file_name) {
  const bool done = run_command([this, file_name] {
    // A cancelled dialog still runs the conversion, on the lines already there. A failed
    // load leaves every list as it was.
    std::unique_ptr<Loaded> loaded;
    if (file_name != nullptr) {
      loaded = std::make_unique<Loaded>();
      ByteBuffer bytes;
      try {
        bytes = load_listing(*file_name);
      } catch (const IoError&) {
        throw;
      } catch (const Error& error) {
        throw Error(file_fault_text(error.what(), *file_name, FileUse::kRead));
      }
      try {
        // The branch targets are collected in the same scan that cuts the lines.
        TargetCollection targets;
        loaded->listing = ListingText(std::move(bytes), &targets);
        // Refused before anything is shown, as the command line refuses it.
        if (loaded->listing.line_count() != 0) {
          refuse_utf16(line_without_byte_order_mark(0, loaded->listing.line(0)));
        }
        loaded->source = ConvertedListing(loaded->listing, targets.targets());
        loaded->classic_report = classic_report(loaded->listing);
      } catch (const std::bad_alloc&) {
        throw Error(std::string(kOutOfMemoryMessage));
      }
    }
    const LinesChange change = loaded ? LinesChange::kReplaced : LinesChange::kKept;
    const ListChange listing_change(listing_display_, change);
    if (loaded) {
      loaded->file_name = *file_name;
      loaded_ = std::move(loaded);
      listing_end_markers_ = 0;
      listing_folder_ = folder_of(*file_name);
      // Another listing's symbol file and bank are rarely this one's.
      if (!keep_symbols_) {
        symbols_.reset();
        symbol_name_.clear();
        std::string(kDefaultBank).swap(bank_text_);
        banks_ = RomBanks();
      }
    }
    // The conversion run: it appends the end marker to the listing list and makes the
    // output list anew, without the end markers that Saves had appended to it. The
    // classic conversion itself was made with the load: the lines before the first end
    // marker are the same however many end markers follow them.
    ++listing_end_markers_;
    convert_shown(change);
  });
  // The symbol file kept for this listing is told of in every form: the window has it
  // chosen, whichever form is shown.
  if (done) show_warnings(true);
}

NamingOptions WindowCore::naming() const {
  NamingOptions naming = naming_by(symbols_ ? &*symbols_ : nullptr, banks_);
  naming.code = kFormChoices[form_choice_].code;
  return naming;
}

void WindowCore::convert_shown(LinesChange change) {
  const ListChange output_change(output_display_, change);
  output_end_markers_ = 0;
  loaded_->held.reset();
  const FormChoice& choice = kFormChoices[form_choice_];
  if (choice.form == SourceForm::kClassic) return;
  try {
    loaded_->held.emplace(loaded_->listing.text(), choice.form, naming());
  } catch (const std::bad_alloc&) {
    loaded_->held.reset();
    throw Error(std::string(kOutOfMemoryMessage));
  } catch (...) {
    // A listing that cannot be converted shows no rows of a form it has not.
    loaded_->held.emplace();
    throw;
  }
}

void WindowCore::show_warnings(bool symbol_file, bool conversion) {
  // Those that talvex-convert writes for the same conversion, each as it writes it.
  std::vector<std::string> warnings;
  const bool modern = kFormChoices[form_choice_].form == SourceForm::kModern;
  if ((symbol_file || modern) && symbols_) {
    warnings = symbol_file_warnings(counts_of(*symbols_), symbol_name_);
  }
  const ConversionReport& report =
      modern && loaded_->held ? loaded_->held->report() : loaded_->classic_report;
  if (conversion) {
    for (const std::string& warning : report_warnings(report)) warnings.push_back(warning);
  }
  show_warning_box(warnings);
}

void WindowCore::show_warning_box(const std::vector<std::string>& warnings) {
  std::string text;
  for (const std::string& warning : warnings) {
    if (!text.empty()) text.append("\n\n");
    text.append(error_report_text(warning));
  }
  if (!text.empty()) dialogs_.show_warnings(error_caption_, text);
}

void WindowCore::choose_form(std::size_t choice) {
  if (choice >= kFormChoices.size() || choice == form_choice_) return;
  const std::size_t before = form_choice_;
  form_choice_ = choice;
  if (!run_command([this] { convert_shown(LinesChange::kReplaced); })) {
    form_choice_ = before;
    run_command([this] { convert_shown(LinesChange::kReplaced); });
  }
}

void WindowCore::save() {
  const FormChoice& shown = kFormChoices[form_choice_];
  // The dialog proposes the file type of the form chosen.
  std::size_t proposed_type = 0;
  for (std::size_t i = 0; i < save_file_types().size(); ++i) {
    if (source_form_of_file_type(save_file_types()[i].text) == shown.form) proposed_type = i;
  }
  const std::optional<SaveAnswer> chosen = dialogs_.ask_save_file_name(
      {dialog_folder(), std::string(kProposedSourceName), save_file_types(), proposed_type});
  if (!chosen) return;
  source_name_ = chosen->file_name;
  // "all files" saves the form chosen; a type of another form chooses that form, so that
  // the output list shows what was written.
  const std::string& type = save_file_types().at(chosen->file_type).text;
  source_form_ = source_form_of_file_type(type).value_or(shown.form);
  choose_form(form_choice_for(source_form_, form_choice_));
  if (kFormChoices[form_choice_].form != source_form_) return;
  const bool done = run_command([this] {
    // The output list is the source of the listing's lines before its end marker, and no
    // converted line is ever "end", so writing them all is writing the list up to its
    // first end marker.
    try {
      save_source(source_name_, loaded_->listing.text(), source_form_, naming(), [this] {
        // Appended once the file is there, whether or not the writing then succeeds.
        // Kept on purpose (test SaveCommandTest.TwoSavesWriteTheSameBytesAndLeaveTwoEndMarkers).
        const ListChange change(output_display_, LinesChange::kKept);
        ++output_end_markers_;
      });
    } catch (const IoError& error) {
      // The fixed message, with the file and, for "Invalid filename" (3) and "File access
      // denied" (5), why, as the file system shows it.
      const bool explained = error.code() == 3 || error.code() == 5;
      throw Error(explained ? file_fault_text(error.what(), source_name_, FileUse::kWrite)
                            : with_file_and_cause(error.what(), source_name_, {}));
    }
  });
  // What talvex-convert writes for this Save: the symbol file's warnings where the form
  // reads the file.
  if (done) show_warnings(false);
}

void WindowCore::save_project() {
  const std::string& listing = loaded_->file_name;
  if (listing.empty()) {
    report_error(kProjectWithoutListingMessage);
    return;
  }
  const std::optional<ProjectAnswer> chosen = dialogs_.ask_project(
      {{project_folder_.empty() ? dialog_folder() : project_folder_, {}, {}},
       {rom_name_.empty() ? dialog_folder() : folder_of(rom_name_), rom_name_, rom_file_types()}});
  if (!chosen) return;
  project_folder_ = chosen->folder;
  rom_name_ = chosen->rom;
  ProjectOptions options;
  options.listing = listing;
  options.folder = chosen->folder;
  options.symbol_file = symbol_name_;
  if (bank_text_ != kDefaultBank) options.banks = banks_;
  // The project is always of the modern form: Classic leaves the code to the converter.
  options.code = kFormChoices[form_choice_].code;
  options.rom = chosen->rom;
  options.rom_in_place = chosen->rom_in_place;
  std::vector<std::string> warnings;
  const bool done = run_command([&options, &warnings] {
    warnings = project_warnings(write_project(options), options.symbol_file);
  });
  if (done) show_warning_box(warnings);
}

void WindowCore::choose_symbols() {
  const std::optional<SymbolsAnswer> chosen = dialogs_.ask_symbols(
      {{dialog_folder(), symbol_name_, symbol_file_types()}, loaded_->file_name, bank_text_,
       keep_symbols_});
  if (!chosen) return;
  const bool done = run_command([this, &chosen] {
    const std::optional<RomBanks> banks = RomBanks::from_text(chosen->bank);
    if (!banks) throw Error(diagnostic_text(DiagnosticId::kNotARomBank, {chosen->bank}));
    std::optional<SymbolNames> symbols;
    if (!chosen->file_name.empty()) {
      try {
        symbols = read_symbol_file(chosen->file_name, *banks);
      } catch (const IoError&) {
        throw;
      } catch (const Error& error) {
        const std::string opened = cannot_open_message(chosen->file_name);
        if (std::string_view(error.what()) != opened) throw;
        throw Error(file_fault_text(error.what(), chosen->file_name, FileUse::kRead));
      }
    }
    symbols_ = std::move(symbols);
    symbol_name_ = chosen->file_name;
    bank_text_ = chosen->bank;
    banks_ = *banks;
    keep_symbols_ = chosen->keep;
    if (kFormChoices[form_choice_].form == SourceForm::kModern) {
      convert_shown(LinesChange::kKept);
    }
  });
  // The file just read, and in the modern form the source made anew with its names.
  if (done) show_warnings(true, kFormChoices[form_choice_].form == SourceForm::kModern);
}

void WindowCore::about() { dialogs_.show_about(); }

bool WindowCore::run_command(const std::function<void()>& command) {
  std::optional<std::string> failure;
  {
    // The changes end, and the displays show the lists as the command left them, before
    // the error report opens; so does the busy cursor.
    const BusyWhile busy(busy_);
    try {
      command();
    } catch (const Error& error) {
      failure = error.what();
    } catch (const std::bad_alloc&) {
      failure = std::string(kOutOfMemoryMessage);
    }
  }
  if (failure) report_error(*failure);
  return !failure;
}

void WindowCore::report_error(std::string_view message) {
  dialogs_.show_error(error_caption_, error_report_text(message));
}

}  // namespace talvex
