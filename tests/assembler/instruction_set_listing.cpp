#include "instruction_set_listing.h"

#include <vector>

namespace talvex::testing {

DebuggerListing instruction_set_listing(
    const std::function<bool(std::uint8_t, std::uint8_t)>& included, bool targets_inside) {
  std::vector<std::vector<std::uint8_t>> forms;
  const auto add = [&](std::vector<std::uint8_t> bytes) {
    if (!included || included(bytes[0], bytes.size() > 1 ? bytes[1] : 0)) forms.push_back(bytes);
  };
  for (unsigned opcode = 0; opcode < 256; ++opcode) {
    std::vector<std::uint8_t> bytes(debugger_form(static_cast<std::uint8_t>(opcode)).length, 0);
    bytes[0] = static_cast<std::uint8_t>(opcode);
    add(bytes);
  }
  for (unsigned second = 0; second < 256; ++second) {
    add({0xCB, static_cast<std::uint8_t>(second)});
  }
  std::vector<std::uint16_t> addresses;
  unsigned address = 0x0150;
  for (const auto& bytes : forms) {
    addresses.push_back(static_cast<std::uint16_t>(address));
    address += static_cast<unsigned>(bytes.size());
  }
  DebuggerListing listing;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    std::vector<std::uint8_t>& bytes = forms[i];
    const std::uint8_t opcode = bytes[0];
    const DebuggerForm form = debugger_form(opcode, bytes.size() > 1 ? bytes[1] : 0);
    if (form.operands.find('&') != std::string_view::npos) {
      const std::size_t to = opcode == 0x18 || opcode == 0x38 ? i - 3 : i + 2;
      bytes[1] = static_cast<std::uint8_t>(addresses[to] - (addresses[i] + 2));
    } else if (form.operands.find('%') != std::string_view::npos) {
      const unsigned target = opcode == 0xC3 && !targets_inside ? 0x2345 : addresses[i + 7];
      bytes[1] = static_cast<std::uint8_t>(target);
      bytes[2] = static_cast<std::uint8_t>(target >> 8);
    } else if (form.operands.find('@') != std::string_view::npos) {
      const unsigned value = 0xC0A0 + opcode * 0x101u % 0x3F00;
      bytes[1] = static_cast<std::uint8_t>(value);
      bytes[2] = static_cast<std::uint8_t>(value >> 8);
    } else if (form.operands.find('#') != std::string_view::npos) {
      bytes[1] = static_cast<std::uint8_t>(0x9A + opcode * 7);
    }
    if (is_illegal_opcode(opcode)) {
      listing.add(addresses[i], bytes, "db", hex2(opcode));
    } else {
      listing.add_instruction(addresses[i], bytes);
    }
  }
  return listing;
}

}  // namespace talvex::testing
