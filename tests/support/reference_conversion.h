#pragma once

#include <string>
#include <vector>

#include "support/reference_modern_form.h"

namespace talvex::testing {

// A deliberately plain second implementation of the converter, written from the rules
// alone: strings copied freely, the targets kept in a plain set. Slow and obvious, so
// that the fast core can be checked against it on any input.
struct ReferenceLists {
  std::vector<std::string> source;
  std::vector<std::string> output;
  std::vector<std::string> targets;
  std::vector<std::string> intermediate;
};

// The lines of a listing file's bytes, as Open loads them.
std::vector<std::string> reference_split(const std::string& bytes);

// One conversion run over the lists, in the classic form or, with `modern`, in the
// form that today's assembler reads, written from the bytes (which fills only `output`).
void reference_run(ReferenceLists& lists, bool modern = false, const ReferenceNaming& naming = {});

// The bytes Save writes for an output list (which gains its end marker).
std::string reference_save(std::vector<std::string>& output);

// Listing file bytes in, source file bytes out.
std::string reference_convert(const std::string& listing_bytes, bool modern = false,
                              const ReferenceNaming& naming = {});

}  // namespace talvex::testing
