#include "converter/classic/target_set.h"

namespace talvex {

void TargetSet::add_other(std::string_view key) { others_.emplace(key); }

}  // namespace talvex
