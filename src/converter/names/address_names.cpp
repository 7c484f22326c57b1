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
  if (holds(text)) {
    const Names* found = find(at);
    return found != nullptr &&
           std::find(found->all.begin(), found->all.end(), text) != found->all.end();
  }
  if (copy >= named_.size()) named_.resize(copy + 1);
  named_[copy].set(address);
  const auto [place, made] = names_.try_emplace(at);
  Names& named = place->second;
  if (made && under_ != nullptr) {
    if (const Names* under = under_->find(at)) named = *under;
  }
  if (named.all.empty() || (has_dot(named.all[named.used]) && !has_dot(name))) {
    named.used = static_cast<std::uint32_t>(named.all.size());
  }
  named.all.push_back(text);
  taken_.insert(std::move(text));
  return true;
}

const AddressNames::Names* AddressNames::find(std::uint64_t at) const noexcept {
  const auto copy = static_cast<std::size_t>(at >> 16);
  if (copy < named_.size() && named_[copy].get(static_cast<std::uint16_t>(at & 0xFFFF))) {
    return &names_.find(at)->second;
  }
  return under_ != nullptr ? under_->find(at) : nullptr;
}

std::string_view AddressNames::name_of(std::uint16_t address, unsigned copy) const noexcept {
  const Names* found = find(key(address, copy));
  return found == nullptr ? std::string_view{} : std::string_view{found->all[found->used]};
}

std::span<const std::string> AddressNames::names_of(std::uint16_t address,
                                                    unsigned copy) const noexcept {
  const Names* found = find(key(address, copy));
  return found == nullptr ? std::span<const std::string>{}
                          : std::span<const std::string>{found->all};
}

}  // namespace talvex
