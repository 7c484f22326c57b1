#include "files/rom_file.h"

#include "errors/error.h"
#include "errors/messages.h"
#include "files/io_error.h"
#include "files/listing_file.h"
#include "files/system_file.h"

namespace talvex {

std::vector<std::uint8_t> load_rom(const std::string& file_name) {
  const FileDescriptor file = open_listing(file_name);
  if (!is_regular_file(file.get())) throw Error(cannot_open_message(file_name));
  const std::uint64_t size = known_size(file.get());
  if (size > kLargestRom) throw Error(not_a_rom_message(file_name, size));
  std::vector<std::uint8_t> rom(static_cast<std::size_t>(size));
  try {
    for (std::size_t at = 0; at < rom.size();) {
      const std::size_t read =
          read_at(file.get(), reinterpret_cast<char*>(rom.data() + at), rom.size() - at, at);
      if (read == 0) {
        rom.resize(at);
        break;
      }
      at += read;
    }
  } catch (const IoError&) {
    throw Error(cannot_open_message(file_name));
  }
  return rom;
}

}  // namespace talvex
