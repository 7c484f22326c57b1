#include "converter/names/address_names.h"

#include <algorithm>

#include "converter/modern/made_label.h"

namespace talvex {

namespace {

bool has_dot(std::string_view name) noexcept { return name.find('.') != std::string_view::npos; }

}  // namespace

bool AddressNames::may_name(std::uint16_t address, std::string_view name, unsigned copy) noexcept {
  return !is_made_label_of_another(name, address, copy);
}

bool AddressNames::add(std::uint16_t address, std::string_view name, unsigned copy) {
  if (!may_name(address, name, copy)) return false;
  const std::uint64_t at = key(address, copy);
  std::string text(name);
  if (taken_.contains(text)) {
    const auto found = names_.find(at);
    return found != names_.end() && std::find(found->second.all.begin(), found->second.all.end(),
                                              text) != found->second.all.end();
  }
  Names& named = names_[at];
  if (named.all.empty() || (has_dot(named.used) && !has_dot(name))) named.used = text;
  named.all.push_back(text);
  taken_.insert(std::move(text));
  return true;
}

std::string_view AddressNames::name_of(std::uint16_t address, unsigned copy) const noexcept {
  const auto found = names_.find(key(address, copy));
  return found == names_.end() ? std::string_view{} : std::string_view{found->second.used};
}

std::span<const std::string> AddressNames::names_of(std::uint16_t address,
                                                    unsigned copy) const noexcept {
  const auto found = names_.find(key(address, copy));
  return found == names_.end() ? std::span<const std::string>{}
                               : std::span<const std::string>{found->second.all};
}

}  // namespace talvex
