// The modern form: the bytes Save writes and the source the batch program writes in
// blocks, without names and with names and a bank, must each be exactly what the plain
// implementation in tests/support gives (which chooses the names offered by itself).

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/listing_file.h"
#include "fuzz_check.h"
#include "listing_paths.h"
#include "memory_file.h"
#include "support/reference_conversion.h"

using namespace talvex::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  files();  // made before the count: they stay open for good
  const int free_descriptor = lowest_free_descriptor();
  const std::string source = talvex::testing::reference_convert(bytes, true);

  files().listing.replace(bytes);
  const talvex::ListingText listing = talvex::load_listing(files().listing.path());
  check_save(listing.text(), talvex::SourceForm::kModern, source);
  FUZZ_CHECK(converted_in_blocks(talvex::SourceForm::kModern) == source,
             "the batch program's blocks give the same source");

  const talvex::testing::ReferenceNaming naming{fuzz_offered_names(), kFuzzBank};
  FUZZ_CHECK(converted_in_blocks(talvex::SourceForm::kModern,
                                 talvex::NamingOptions{&fuzz_names(), kFuzzBank}) ==
                 talvex::testing::reference_convert(bytes, true, naming),
             "the modern form with names and a bank is the plain implementation's");
  FUZZ_CHECK(lowest_free_descriptor() == free_descriptor, "every file is closed");
  return 0;
}
