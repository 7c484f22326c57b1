#include "converter/address_names.h"

#include "converter/made_label.h"

namespace talvex {

namespace {

bool has_dot(std::string_view name) noexcept { return name.find('.') != std::string_view::npos; }

}  // namespace

bool AddressNames::may_name(std::uint16_t address, std::string_view name) noexcept {
  return !is_made_label_of_another(name, address);
}

bool AddressNames::add(std::uint16_t address, std::string_view name, unsigned copy) {
  if (!may_name(address, name)) return false;
  const std::uint64_t at = key(address, copy);
  std::string text(name);
  if (taken_.contains(text)) return names_.contains(at) && names_.at(at) == text;
  const auto found = names_.find(at);
  if (found != names_.end()) {
    if (!has_dot(found->second) || has_dot(name)) return false;
    taken_.erase(found->second);
    found->second = text;
  } else {
    names_.emplace(at, text);
  }
  taken_.insert(std::move(text));
  return true;
}

std::string_view AddressNames::name_of(std::uint16_t address, unsigned copy) const noexcept {
  const auto found = names_.find(key(address, copy));
  return found == names_.end() ? std::string_view{} : std::string_view{found->second};
}

}  // namespace talvex
