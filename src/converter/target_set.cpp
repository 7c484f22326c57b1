#include "converter/target_set.h"

namespace talvex {

void TargetSet::add(std::string_view key) {
  if (const int address = address_of(key); address >= 0) {
    addresses_.set(static_cast<std::size_t>(address));
    return;
  }
  others_.emplace(key);
}

}  // namespace talvex
