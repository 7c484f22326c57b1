#include "rgbds.h"

#include <cstdlib>
#include <fstream>
#include <regex>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace talvex::testing {

namespace {

std::string configured_folder(std::string_view line) {
  if (line == "1.0") return TALVEX_RGBDS_1_0_DIR;
  if (line == "0.9") return TALVEX_RGBDS_0_9_DIR;
  return "";
}

std::string variable_of(std::string_view line) {
  return line == "1.0" ? "TALVEX_RGBDS_1_0_DIR" : "TALVEX_RGBDS_0_9_DIR";
}

bool is_program(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) &&
         (std::filesystem::status(path, error).permissions() &
          std::filesystem::perms::owner_exec) != std::filesystem::perms::none;
}

}  // namespace

std::optional<Rgbds> find_rgbds(std::string_view line, std::string& why) {
  const std::string variable = variable_of(line);
  const char* from_environment = std::getenv(variable.c_str());
  const std::string folder = from_environment != nullptr && *from_environment != '\0'
                                 ? from_environment
                                 : configured_folder(line);
  if (folder.empty()) {
    why = "RGBDS " + std::string(line) + " is not configured: set " + variable +
          " (environment or CMake cache) to the folder of its rgbasm and rgblink, or run "
          "tools/test beside ../shared/rgbds, which builds it";
    return std::nullopt;
  }
  for (const char* program : {"rgbasm", "rgblink"}) {
    if (!is_program(std::filesystem::path(folder) / program)) {
      why = "RGBDS " + std::string(line) + " is absent: no " + program + " in " + folder + " (" +
            variable + "); tools/test builds it from ../shared/rgbds";
      return std::nullopt;
    }
  }
  return Rgbds{std::string(line), folder};
}

bool rgbds_required() {
  const char* required = std::getenv("TALVEX_REQUIRE_RGBDS");
  return required != nullptr && std::string_view(required) == "1";
}

const PlacedSection* LinkedRom::section(std::string_view name) const {
  for (const PlacedSection& placed : sections) {
    if (placed.name == name) return &placed;
  }
  return nullptr;
}

std::vector<PlacedSection> read_map(std::string_view map) {
  // "ROMX bank #2:" heads the sections of a bank, each "\tSECTION: $4000-$4003 ($0004
  // bytes) ["name"]"; an empty section prints its end one below its start.
  static const std::regex kBank(R"(^(\w+) bank #(\d+):)");
  static const std::regex kSection(
      R"(^\s+SECTION: \$([0-9a-fA-F]+)(?:-\$[0-9a-fA-F]+)? \(\$([0-9a-fA-F]+) bytes?\) \[\"(.*)\"\])");
  std::vector<PlacedSection> sections;
  std::string type;
  unsigned bank = 0;
  std::size_t begin = 0;
  while (begin < map.size()) {
    std::size_t end = map.find('\n', begin);
    if (end == std::string_view::npos) end = map.size();
    const std::string line(map.substr(begin, end - begin));
    begin = end + 1;
    std::smatch match;
    if (std::regex_search(line, match, kBank)) {
      type = match[1];
      bank = static_cast<unsigned>(std::stoul(match[2]));
    } else if (std::regex_search(line, match, kSection)) {
      sections.push_back({type, bank, static_cast<std::uint16_t>(std::stoul(match[1], nullptr, 16)),
                          std::stoul(match[2], nullptr, 16), match[3]});
    }
  }
  return sections;
}

LinkedRom assemble_and_link(const Rgbds& rgbds, const std::filesystem::path& folder,
                            std::string_view source,
                            const std::vector<std::string>& assembler_options,
                            const std::vector<std::string>& linker_options,
                            const std::vector<RenamedSymbol>& renamed) {
  const std::string asm_file = (folder / "g.asm").string();
  const std::string object = (folder / "g.o").string();
  const std::string rom_file = (folder / "g.gb").string();
  const std::string map_file = (folder / "g.map").string();
  const std::string symbol_file = (folder / "g.sym").string();
  {
    std::ofstream out(asm_file, std::ios::binary);
    out.write(source.data(), static_cast<std::streamsize>(source.size()));
  }
  LinkedRom linked;
  std::vector<std::string> assemble = {(rgbds.folder / "rgbasm").string()};
  assemble.insert(assemble.end(), assembler_options.begin(), assembler_options.end());
  assemble.insert(assemble.end(), {"-o", object, asm_file});
  const ProgramResult assembled = run_program(assemble);
  linked.messages = assembled.standard_error;
  if (assembled.exit_status != 0) return linked;
  if (!renamed.empty()) {
    std::string bytes = read_file(object);
    for (const RenamedSymbol& name : renamed) {
      // Names end in a NUL in an object file; the same length keeps every offset.
      const std::size_t at = bytes.find(name.from + '\0');
      if (at == std::string::npos || name.from.size() != name.to.size()) {
        linked.messages += "No name " + name.from + " of its length in the object\n";
        return linked;
      }
      bytes.replace(at, name.from.size(), name.to);
    }
    std::ofstream out(object, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::string> link = {(rgbds.folder / "rgblink").string()};
  link.insert(link.end(), linker_options.begin(), linker_options.end());
  link.insert(link.end(), {"-m", map_file, "-n", symbol_file, "-o", rom_file, object});
  const ProgramResult linking = run_program(link);
  linked.messages += linking.standard_error;
  if (linking.exit_status != 0) return linked;
  const std::string rom = read_file(rom_file);
  linked.rom.assign(rom.begin(), rom.end());
  linked.sections = read_map(read_file(map_file));
  linked.symbol_file = symbol_file;
  linked.symbols = read_file(symbol_file);
  linked.ok = true;
  return linked;
}

}  // namespace talvex::testing
