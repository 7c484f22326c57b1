// The whole path of a listing: its bytes as a file, the Open command's load, the
// conversion run, the Save command's write, and the bytes read back. Beyond surviving
// the input, every list and the written file must have the shape the commands promise.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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

std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

// The target look-up done the slow, obvious way: a scan from the first entry.
bool is_collected(const Lines& targets, std::string_view key) {
  for (const std::string& entry : targets) {
    if (entry == "end") return false;
    if (entry == key) return true;
  }
  FUZZ_CHECK(false, "the target list is closed by an end marker");
  return false;
}

bool is_branch(std::string_view converted) {
  constexpr std::array<std::string_view, 3> kBranches = {"jr  ", "jp  ", "call"};
  return converted.size() >= 5 &&
         std::find(kBranches.begin(), kBranches.end(), converted.substr(1, 4)) != kBranches.end();
}

// The same lines read from a pipe, where the loader cannot know the size beforehand.
void check_stream_load(std::string_view bytes, const Lines& loaded) {
  int ends[2];
  FUZZ_CHECK(::pipe2(ends, O_CLOEXEC) == 0, "pipe");
  const int capacity = ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
  if (capacity >= 0 && bytes.size() <= static_cast<std::size_t>(capacity)) {
    FUZZ_CHECK(bytes.empty() || ::write(ends[1], bytes.data(), bytes.size()) ==
                                    static_cast<ssize_t>(bytes.size()),
               "the whole listing fits into the pipe");
    ::close(ends[1]);
    talvex::LineList from_pipe;
    talvex::load_listing(ends[0], "-", from_pipe);
    FUZZ_CHECK(lines_of(from_pipe) == loaded, "a pipe loads the same lines as a file");
  } else {
    ::close(ends[1]);
  }
  ::close(ends[0]);
}

void check_source(const Lines& loaded, const Lines& source) {
  FUZZ_CHECK(source.size() == loaded.size() + 1, "the run appends one line to the source list");
  FUZZ_CHECK(std::equal(loaded.begin(), loaded.end(), source.begin()),
             "the run changes no loaded line");
  FUZZ_CHECK(source.back() == "end", "the run appends the end marker");
}

void check_intermediate(const Lines& source, const Lines& intermediate) {
  const auto first_end = std::find(source.begin(), source.end(), "end");
  const auto converted = static_cast<std::size_t>(first_end - source.begin());
  FUZZ_CHECK(intermediate.size() == converted + 1,
             "one intermediate line per source line before the first end marker, then end");
  FUZZ_CHECK(intermediate.back() == "end", "the intermediate list ends in the end marker");
  for (std::size_t i = 0; i < converted; ++i) {
    const std::string address = std::string(columns(source[i], 6, 9)) + " ";
    FUZZ_CHECK(intermediate[i].starts_with(address),
               "an intermediate line opens with the address field and a blank");
  }
}

void check_label_line(std::string_view line) {
  FUZZ_CHECK(line.size() >= 2 && line.size() <= 6 && line.front() == 'L' && line.back() == ':',
             "a label line is L, at most four characters and a colon");
}

void check_output(const Lines& intermediate, const Lines& targets, const Lines& output) {
  FUZZ_CHECK(targets.back() == "end", "the target list ends in the end marker");
  std::size_t at = 0;
  for (std::size_t i = 0; i + 1 < intermediate.size(); ++i) {
    const std::string_view line = intermediate[i];
    const std::string_view address = line.substr(0, 4);
    if (is_collected(targets, address)) {
      FUZZ_CHECK(at < output.size(), "a label line for a collected address");
      check_label_line(output[at]);
      FUZZ_CHECK(output[at] == "L" + std::string(address) + ":",
                 "the label line names the line's address");
      ++at;
    }
    FUZZ_CHECK(at < output.size(), "one converted line per intermediate line");
    const std::string_view converted = output[at++];
    FUZZ_CHECK(converted.empty() || converted.front() == ' ',
               "a converted line is empty or begins with a blank");
    const std::string_view rest = line.size() > 4 ? line.substr(4) : std::string_view{};
    if (is_branch(rest) && is_collected(targets, rest.substr(rest.size() - 4))) {
      const std::size_t cut = rest.size() - 4;
      FUZZ_CHECK(converted == std::string(rest.substr(0, cut)) + "L" + std::string(rest.substr(cut)),
                 "a branch to a collected target names its label");
    } else {
      FUZZ_CHECK(converted == rest, "any other converted line is the line from character 5 on");
    }
  }
  FUZZ_CHECK(at == output.size(), "the output list holds nothing else");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  files();  // made before the count: they stay open for good
  const int free_descriptor = talvex::fuzz::lowest_free_descriptor();
  const Lines loaded = talvex::fuzz::split_listing(bytes);

  files().listing.replace(bytes);
  talvex::LineLists lists;
  talvex::load_listing(files().listing.path(), lists.source);
  FUZZ_CHECK(lines_of(lists.source) == loaded, "the source list holds the file's lines");
  check_stream_load(bytes, loaded);

  talvex::run_conversion(lists);
  const Lines source = lines_of(lists.source);
  const Lines intermediate = lines_of(lists.intermediate);
  const Lines targets = lines_of(lists.targets);
  const Lines output = lines_of(lists.output);
  check_source(loaded, source);
  check_intermediate(source, intermediate);
  check_output(intermediate, targets, output);

  talvex::save_source(files().source.path(), lists.output);
  const std::string written = files().source.contents();
  FUZZ_CHECK(written == talvex::fuzz::saved_bytes(output),
             "the file holds every output line with CR LF, and nothing else");
  Lines after_save = output;
  after_save.emplace_back("end");
  FUZZ_CHECK(lines_of(lists.output) == after_save, "Save appends one end marker");

  talvex::save_source(files().source.path(), lists.output);
  FUZZ_CHECK(files().source.contents() == written, "a second Save writes the same bytes");

  // A cancelled Open runs the conversion again over the source list as it stands.
  talvex::run_conversion(lists);
  FUZZ_CHECK(lines_of(lists.output) == output, "a run after a cancelled Open gives the same output");
  FUZZ_CHECK(talvex::fuzz::lowest_free_descriptor() == free_descriptor, "every file is closed");
  return 0;
}
