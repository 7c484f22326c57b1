#include "files/symbol_file.h"

#include "files/listing_file.h"

namespace talvex {

// The file is held whole while it is read: its names, kept for the conversion, take
// about as much memory as its text.
SymbolNames read_symbol_file(const std::string& file_name, const RomBanks& banks) {
  const FileDescriptor file = open_listing(file_name);
  return read_symbol_file(file.get(), file_name, banks);
}

SymbolNames read_symbol_file(NativeFile file, const std::string& file_name,
                             const RomBanks& banks) {
  const ByteBuffer text = read_listing_text(file);
  return read_symbol_names({text.data(), text.size()}, banks, file_name);
}

}  // namespace talvex
