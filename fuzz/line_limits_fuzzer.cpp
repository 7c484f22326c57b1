// The whole path again, with line lists that hold only a few lines each, so that
// "Unable to insert a line" arises at every step that appends: the load, both passes
// of the run and Save. A failing step must stop right there, keep every line appended
// before it, undo nothing and add nothing afterwards. The first four bytes of an input
// are the limits of the source, output, target and intermediate lists (255: none).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "converter/conversion_run.h"
#include "files/listing_file.h"
#include "files/source_file.h"
#include "fuzz_check.h"
#include "listing_split.h"
#include "memory_file.h"

namespace {

using talvex::fuzz::lines_of;
using talvex::fuzz::files;
using Lines = std::vector<std::string>;

constexpr std::string_view kStale = "stale";
constexpr std::string_view kOldFile = "old contents\r\n";

std::size_t limit_of(std::uint8_t byte) {
  return byte == 255 ? talvex::LineList::kMaxLines : std::size_t{byte};
}

bool is_prefix(const Lines& part, const Lines& whole) {
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

void check_insert_error(const talvex::Error& error) {
  FUZZ_CHECK(std::strcmp(error.what(), "Unable to insert a line") == 0,
             "a full list fails with \"Unable to insert a line\"");
}

// Lines that an earlier command left in the lists, where their limits leave room.
void add_stale_lines(talvex::LineLists& lists) {
  for (talvex::LineList* list : {&lists.output, &lists.targets, &lists.intermediate}) {
    try {
      list->append(kStale);
    } catch (const talvex::Error&) {  // NOLINT(bugprone-empty-catch): a list of limit 0
    }
  }
}

bool holds_stale_lines_only(const talvex::LineList& list) {
  return list.size() <= 1 && (list.empty() || list.at(0) == kStale);
}

void check_untouched_work_lists(const talvex::LineLists& lists, const char* what) {
  FUZZ_CHECK(holds_stale_lines_only(lists.output) && holds_stale_lines_only(lists.targets) &&
                 holds_stale_lines_only(lists.intermediate),
             what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::array<std::size_t, 4> limit = {limit_of(data[0]), limit_of(data[1]),
                                            limit_of(data[2]), limit_of(data[3])};
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
  files();  // made before the count: they stay open for good
  const int free_descriptor = talvex::fuzz::lowest_free_descriptor();
  files().listing.replace(bytes);

  // The same path without limits tells what each list would have held.
  talvex::LineLists full;
  talvex::load_listing(files().listing.path(), full.source);
  const Lines loaded = lines_of(full.source);
  talvex::run_conversion(full);
  const std::array<Lines, 4> whole = {lines_of(full.source), lines_of(full.output),
                                      lines_of(full.targets), lines_of(full.intermediate)};

  talvex::LineLists lists{talvex::LineList(limit[0]), talvex::LineList(limit[1]),
                          talvex::LineList(limit[2]), talvex::LineList(limit[3])};
  add_stale_lines(lists);

  try {
    talvex::load_listing(files().listing.path(), lists.source);
  } catch (const talvex::Error& error) {
    check_insert_error(error);
    FUZZ_CHECK(loaded.size() > limit[0], "a load fails only when the file has too many lines");
    const Lines first(loaded.begin(), loaded.begin() + static_cast<std::ptrdiff_t>(limit[0]));
    FUZZ_CHECK(lines_of(lists.source) == first, "a failed load keeps the lines appended before");
    check_untouched_work_lists(lists, "a failed load runs no conversion");
    FUZZ_CHECK(talvex::fuzz::lowest_free_descriptor() == free_descriptor,
               "a failed load closes the file");
    return 0;
  }
  FUZZ_CHECK(lines_of(lists.source) == loaded, "a load within the limit keeps every line");

  bool run_failed = false;
  try {
    talvex::run_conversion(lists);
  } catch (const talvex::Error& error) {
    check_insert_error(error);
    run_failed = true;
  }
  const std::array<Lines, 4> got = {lines_of(lists.source), lines_of(lists.output),
                                    lines_of(lists.targets), lines_of(lists.intermediate)};
  if (!run_failed) {
    FUZZ_CHECK(got == whole, "a run within the limits gives the lists of a run without them");
  } else if (got[0].size() == loaded.size()) {
    FUZZ_CHECK(limit[0] == loaded.size(), "only a full source list refuses the end marker");
    check_untouched_work_lists(lists, "a run that cannot mark the source list's end clears nothing");
    return 0;
  } else {
    bool some_list_full = false;
    for (std::size_t i = 0; i < got.size(); ++i) {
      FUZZ_CHECK(is_prefix(got[i], whole[i]),
                 "a failed run keeps what it appended before and adds nothing after");
      some_list_full = some_list_full || (got[i].size() == limit[i] && whole[i].size() > limit[i]);
    }
    FUZZ_CHECK(some_list_full, "a run fails only at a full list");
    const bool first_pass_done =
        got[2].size() == whole[2].size() && got[3].size() == whole[3].size();
    FUZZ_CHECK(first_pass_done || got[1].empty(),
               "the second pass starts only after the first pass has closed its lists");
    return 0;
  }

  files().source.replace(kOldFile);
  try {
    talvex::save_source(files().source.path(), lists.output);
  } catch (const talvex::Error& error) {
    check_insert_error(error);
    FUZZ_CHECK(lines_of(lists.output) == whole[1], "a Save that fails to add end changes no line");
    FUZZ_CHECK(files().source.contents().empty(), "the file was emptied and nothing written");
    FUZZ_CHECK(talvex::fuzz::lowest_free_descriptor() == free_descriptor,
               "a failed Save closes its file");
    return 0;
  }
  FUZZ_CHECK(files().source.contents() == talvex::fuzz::saved_bytes(whole[1]),
             "a Save within the limit writes every output line");
  FUZZ_CHECK(talvex::fuzz::lowest_free_descriptor() == free_descriptor, "every file is closed");
  return 0;
}
