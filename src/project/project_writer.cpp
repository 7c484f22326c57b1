#include "project/project_writer.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

#include "converter/program/cartridge_header.h"
#include "converter/text/byte_order_mark.h"
#include "converter/text/end_marker.h"
#include "converter/text/line_cut.h"
#include "errors/error.h"
#include "errors/messages.h"
#include "files/file_descriptor.h"
#include "files/listing_file.h"
#include "files/listing_reader.h"
#include "files/project_folder.h"
#include "files/rom_file.h"
#include "files/symbol_file.h"
#include "files/system_file.h"
#include "project/bank_search.h"
#include "project/floating_runs.h"
#include "project/image_lines.h"
#include "project/listed_places.h"
#include "project/listed_rom.h"
#include "project/png_image.h"
#include "project/project_build.h"
#include "project/project_images.h"
#include "project/project_output.h"
#include "project/sha1.h"

namespace talvex {

namespace {

constexpr std::string_view kStandardStream = "-";
constexpr std::size_t kSmallestRom = 2 * kRomBankSize;

// The listing's lines, read again each time they are asked for: a regular file block by
// block, anything else held in memory.
class ListingSource {
 public:
  explicit ListingSource(const std::string& listing) {
    NativeFile input = standard_input();
    if (listing != kStandardStream) {
      opened_.emplace(open_listing(full_name(listing)));
      input = opened_->get();
    }
    if (is_regular_file(input)) {
      reader_.emplace(input);
    } else {
      held_ = read_listing_text(input);
    }
  }

  // Calls `visit(line, number)` for each line up to the end marker (numbered from 1,
  // the first without a byte-order mark), and `all(line)` for every line, as the
  // conversion reads them, until `all` returns false.
  template <class Visit>
  void for_each_line(Visit&& visit) {
    if (reader_) {
      reader_->for_each_line(visit);
    } else {
      for_each_line_of({held_.data(), held_.size()}, visit);
    }
  }

 private:
  template <class Visit>
  static void for_each_line_of(std::string_view text, Visit& visit) {
    talvex::for_each_line(text, visit);
  }

  std::optional<FileDescriptor> opened_;
  std::optional<ListingReader> reader_;
  ByteBuffer held_;
};

// Calls `take(line, number)` for the listing's lines as the conversion reads them: the
// first without a byte-order mark, none from the end marker on.
template <class Take>
auto numbered(Take& take) {
  return [&take, number = std::size_t{0}, ended = false](std::string_view line) mutable {
    if (ended) return;
    line = line_without_byte_order_mark(number, line);
    ++number;
    if (is_end_marker(line)) {
      ended = true;
      return;
    }
    take(line, number);
  };
}

// Calls `visit(part, line)` for every part of the listing's instruction lines, with the
// number of its line, the ROM banks of the copies of $4000-$7FFF being `banks`.
template <class Visit>
void for_each_part(ListingSource& source, const RomBanks& banks, Visit&& visit) {
  AddressFacts facts(nullptr, banks);
  auto take_fact = [&facts](std::string_view line, std::size_t) { facts.take(line); };
  auto facts_line = numbered(take_fact);
  source.for_each_line([&facts_line](std::string_view line) {
    facts_line(line);
    return true;
  });
  facts.finish();
  ListedPlaces places(facts);
  auto take_place = [&places, &visit](std::string_view line, std::size_t number) {
    places.take(line, [&visit, number](const ListedPart& part) { visit(part, number); });
  };
  auto places_line = numbered(take_place);
  source.for_each_line([&places_line](std::string_view line) {
    places_line(line);
    return true;
  });
}

// The banks of the listing's copies of $4000-$7FFF, found in `rom`.
std::vector<unsigned> banks_in_rom(ListingSource& source, std::span<const std::uint8_t> rom) {
  BankSearch search(rom);
  for_each_part(source, RomBanks(),
                [&search](const ListedPart& part, std::size_t line) { search.take(part, line); });
  return search.banks();
}

// The sections that INCBIN what the listing lacks of `rom`, bank by bank, from `file`.
void include_rest_of_rom(std::span<const std::uint8_t> rom, const ListedRom& listed,
                         bool without_banks, const std::string& file, ProjectOutput& out) {
  std::string quoted;
  for (const char c : file) {
    if (c == '\\' || c == '"' || c == '{') quoted += '\\';
    quoted += c;
  }
  for (std::size_t bank = 0; bank < rom.size() / kRomBankSize; ++bank) {
    std::string lines;
    const std::size_t bank_start = bank * kRomBankSize;
    const bool rom0 = bank == 0 || (bank == 1 && without_banks);
    listed.for_each_unlisted(bank_start, bank_start + kRomBankSize,
                             [&](std::size_t at, std::size_t end) {
                               const std::size_t address = rom0 ? at : 0x4000 + (at - bank_start);
                               lines += rom_section_line("rom", rom0 ? 0 : bank, address);
                               char line[160];
                               std::snprintf(line, sizeof line, " INCBIN \"%s\", $%zX, $%zX\r\n",
                                             quoted.c_str(), at, end - at);
                               lines += line;
                             });
    if (!lines.empty())
      out.add_lines(bank == 1 && without_banks ? 0U : static_cast<unsigned>(bank), lines);
  }
}

// Keeps the images whose bytes are all known, where this build writes PNG files; the
// report counts the others.
void keep_images(ProjectImages& images, std::span<const std::uint8_t> rom, ProjectReport& report) {
  if (writes_png()) {
    report.images_not_listed = images.keep_known(rom);
  } else {
    report.images_without_png = images.drop_all();
  }
}

}  // namespace

std::string program_name(const std::string& listing) {
  if (listing == kStandardStream) return "program";
  std::string name = listing.substr(listing.find_last_of("/\\") + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  for (char& c : name) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
    if (!kept) c = '_';
  }
  return name.empty() ? "program" : name;
}

ProjectReport write_project(const ProjectOptions& options) {
  // Everything read is read before the folder is touched, so that bad input writes
  // nothing.
  std::vector<std::uint8_t> rom;
  std::string rom_name;
  if (!options.rom.empty()) {
    rom_name = full_name(options.rom);
    rom = load_rom(rom_name);
    if (rom.size() % kRomBankSize != 0 || rom.size() < kSmallestRom) {
      throw Error(not_a_rom_message(rom_name, rom.size()));
    }
  }
  ListingSource source(options.listing);
  ProjectReport report;
  if (options.banks) {
    report.banks = *options.banks;
  } else if (!rom.empty()) {
    report.found_banks = banks_in_rom(source, rom);
    if (!report.found_banks.empty()) report.banks = RomBanks(report.found_banks);
  }
  std::optional<SymbolNames> symbols;
  if (!options.symbol_file.empty()) {
    symbols.emplace(
        options.symbol_file == kStandardStream
            ? read_symbol_file(standard_input(), std::string(kStandardStream), report.banks)
            : read_symbol_file(full_name(options.symbol_file), report.banks));
    report.symbol_counts = counts_of(*symbols);
  }
  NamingOptions naming = naming_by(symbols ? &*symbols : nullptr, report.banks, options.hardware);
  naming.code = options.code;
  naming.cartridge_type = options.cartridge_type;
  if (!naming.cartridge_type && !rom.empty()) naming.cartridge_type = rom[kCartridgeTypeAddress];

  // With the ROM, every listed byte is checked before anything is written, and the
  // runs without a place of their own are found in it; without, the listed bytes are
  // those that the conversion's first pass keeps.
  ListedRom listed(rom, rom_name);
  FloatingRuns floating;
  std::optional<ProjectImages> images;
  if (symbols) images.emplace(symbols->marks, &symbols->names, report.banks);
  if (images && images->empty()) images.reset();
  std::vector<ImageSection> unlisted_images;
  const bool with_rom = !rom.empty();
  if (with_rom || images) {
    for_each_part(source, report.banks, [&](const ListedPart& part, std::size_t line) {
      if (with_rom) {
        listed.take(part, line);
        floating.take(part, line);
      }
      if (images) images->take(part, line);
    });
    if (images) keep_images(*images, rom, report);
    if (with_rom) {
      if (images)
        unlisted_images = images->sections_not_listed(listed, report.banks.without_banks());
      floating.place(rom, listed, report.banks.without_banks());
    }
  }
  std::optional<ImageLines> image_lines;
  if (images) image_lines.emplace(images->images());
  // The lines as the writer reads them: those of the images' bytes a byte a line.
  const auto each_line = [&source, &images](auto&& visit) {
    if (!images || images->empty()) {
      source.for_each_line(visit);
      return;
    }
    std::size_t number = 0;
    source.for_each_line([&images, &visit, &number](std::string_view line) {
      return images->read(line, ++number, visit);
    });
  };

  ProjectFolder folder(options.folder);
  ProjectOutput out(folder);
  if (image_lines) out.replace_images(&*image_lines);
  out.on_floating_section(
      [&floating](std::string_view line) { return floating.placed_line(line); });
  if (rom.empty()) {
    out.on_facts(
        [&listed](const AddressFacts& facts) { listed.take_image(*facts.image(), facts.banks()); });
  }
  report.conversion = convert_listing([&each_line](auto&& visit) { each_line(visit); },
                                      SourceForm::kModern, out, naming);
  if (images) {
    ConversionReport& conversion = report.conversion;
    conversion.first_off_column_line = images->original_line(conversion.first_off_column_line);
    conversion.first_shifted_line = images->original_line(conversion.first_shifted_line);
  }

  ProjectBuild build;
  build.name = program_name(options.listing);
  build.listing = options.listing == kStandardStream
                      ? "standard input"
                      : options.listing.substr(options.listing.find_last_of("/\\") + 1);
  build.without_banks = report.banks.without_banks();
  build.hardware_include = options.hardware == HardwareNames::kInclude;
  if (!rom.empty()) {
    build.rom = options.rom_in_place ? rom_name : std::string(kBaseRom);
    build.rom_copied = !options.rom_in_place;
    include_rest_of_rom(rom, listed, build.without_banks, build.rom, out);
  }
  for (const ImageSection& section : unlisted_images) out.add_lines(section.bank, section.lines);
  out.finish();
  build.sources = out.source_files();

  std::span<const std::uint8_t> header;
  if (!rom.empty()) {
    header = std::span(rom).first(kHeaderEnd);
  } else if (listed.image().size() >= kHeaderEnd) {
    bool whole_header = true;
    for (std::size_t at = kHeaderStart; at < kHeaderEnd; ++at)
      whole_header = whole_header && listed.is_listed(at);
    if (whole_header) header = std::span(listed.image()).first(kHeaderEnd);
  }
  build.fix_flags = fix_flags_of(header);
  build.ram_flag = ram_link_flag(out.ram_link().full_wram0, header, out.ram_link().vram_bank_1);
  std::string sha1;
  if (!rom.empty()) {
    sha1 = sha1_hex(rom);
  } else if (listed.holds_whole_program()) {
    sha1 = sha1_hex(listed.image());
  }
  build.has_sha1 = !sha1.empty();
  report.whole_program = build.has_sha1;
  if (build.has_sha1) folder.write_file(build.name + ".sha1", sha1 + "  " + build.name + ".gb\n");
  if (build.rom_copied) {
    folder.write_file(std::string(kBaseRom),
                      {reinterpret_cast<const char*>(rom.data()), rom.size()});
  }
  if (images) {
    for (const ProjectImage& image : images->images()) {
      folder.write_file("gfx/" + image.name + ".png",
                        png_of_tiles(image.bytes, image.columns(), image.palette()));
      build.images.push_back({image.name, image.mark.bank, image.mark.address, image.mark.length,
                              image.palette(), image.filler_tiles()});
    }
  }
  folder.write_file("Makefile", makefile_text(build));
  folder.write_file("README.md", readme_text(build));
  report.sources = build.sources;
  folder.commit();
  return report;
}

}  // namespace talvex
