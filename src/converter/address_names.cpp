#include "converter/address_names.h"

#include "converter/made_label.h"

namespace talvex {

namespace {

bool has_dot(std::string_view name) noexcept { return name.find('.') != std::string_view::npos; }

}  // namespace

bool AddressNames::may_name(std::uint16_t address, std::string_view name) noexcept {
  return !is_made_label_of_another(name, address);
}

bool AddressNames::add(std::uint16_t address, std::string_view name) {
  if (!may_name(address, name)) return false;
  std::string key(name);
  if (taken_.contains(key)) return names_.contains(address) && names_.at(address) == key;
  const auto found = names_.find(address);
  if (found != names_.end()) {
    if (!has_dot(found->second) || has_dot(name)) return false;
    taken_.erase(found->second);
    found->second = key;
  } else {
    names_.emplace(address, key);
  }
  taken_.insert(std::move(key));
  return true;
}

std::string_view AddressNames::name_of(std::uint16_t address) const noexcept {
  const auto found = names_.find(address);
  return found == names_.end() ? std::string_view{} : std::string_view{found->second};
}

}  // namespace talvex
