// The modern form: the source the batch program's converter writes (lines in place and
// through write_line), without names and with names and a bank, must be exactly what
// the plain implementation in tests/support gives, which chooses the names offered by
// itself. All in memory, as the classic target.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "listing_paths.h"
#include "support/reference_conversion.h"

using namespace talvex::fuzz;

namespace {

// The plain implementation writes every instruction line as an instruction: the listed
// mode, which a listing with a line at $0100 has only when it is asked for.
talvex::NamingOptions listed(talvex::NamingOptions naming = {}) {
  naming.code = talvex::CodeMode::kListed;
  return naming;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const talvex::ListingText listing = listing_of(bytes);
  // A listing the plain implementation refuses (UTF-16) the converter refuses alike,
  // with names or without.
  const auto refused =
      refusal_of([&bytes] { (void)talvex::testing::reference_convert(bytes, true); });
  if (refused) {
    FUZZ_CHECK(refusal_of([&listing] {
                 (void)converted(listing, talvex::SourceForm::kModern, listed());
               }) == refused &&
                   refusal_of([&listing] {
                     (void)converted(listing, talvex::SourceForm::kModern,
                                     listed({&fuzz_names(), kFuzzBank}));
                   }) == refused,
               "the converter refuses the listing with the same message");
    return 0;
  }
  FUZZ_CHECK(converted(listing, talvex::SourceForm::kModern, listed()) ==
                 talvex::testing::reference_convert(bytes, true),
             "the modern form is the plain implementation's");
  const talvex::testing::ReferenceNaming naming{fuzz_offered_names(), kFuzzBank, {}, true};
  FUZZ_CHECK(converted(listing, talvex::SourceForm::kModern,
                       listed({&fuzz_names(), kFuzzBank})) ==
                 talvex::testing::reference_convert(bytes, true, naming),
             "the modern form with names and a bank is the plain implementation's");
  return 0;
}
