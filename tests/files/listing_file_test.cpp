#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "converter/text/listing_text.h"
#include "errors/error.h"
#include "files/listing_file.h"
#include "files/listing_reader.h"
#include "files/system_calls.h"
#include "support/reference_conversion.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The three ways a listing is read: whole into memory for the window, in blocks by the
// batch program, and held in memory from a stream that cannot be read twice.
enum class Reader { kWindow, kBlocks, kStream };

void PrintTo(Reader reader, std::ostream* out) {
  *out << (reader == Reader::kWindow ? "Window" : reader == Reader::kBlocks ? "Blocks" : "Stream");
}

class ListingFileTest : public ::testing::TestWithParam<Reader> {
 protected:
  Lines load(const std::string& bytes) {
    const std::string name = folder_.write("listing.lst", bytes);
    Lines lines;
    const auto keep = [&lines](std::string_view line) {
      lines.emplace_back(line);
      return true;
    };
    switch (GetParam()) {
      case Reader::kWindow: {
        const ListingText text(load_listing(name));
        for (std::size_t i = 0; i < text.line_count(); ++i) lines.emplace_back(text.line(i));
        break;
      }
      case Reader::kBlocks: {
        const FileDescriptor file = open_listing(name);
        ListingReader reader(file.get());
        reader.for_each_line(keep);
        // A second pass reads the same lines again, from the first.
        const Lines first = lines;
        lines.clear();
        reader.for_each_line(keep);
        EXPECT_EQ(lines, first);
        break;
      }
      case Reader::kStream: {
        const ByteBuffer text = read_from_pipe(bytes);
        for_each_line(std::string_view(text.data(), text.size()), keep);
        break;
      }
    }
    return lines;
  }

  // What a stream gives: written by a child while the parent reads, more than a pipe
  // holds at once.
  static ByteBuffer read_from_pipe(const std::string& bytes) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ends[0]);
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = ::write(ends[1], bytes.data() + done, bytes.size() - done);
        if (n <= 0) ::_exit(0);  // the reader may stop at a NUL
        done += static_cast<std::size_t>(n);
      }
      ::_exit(0);
    }
    ::close(ends[1]);
    ByteBuffer text = read_listing_text(ends[0]);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
  }

  testing::TempFolder folder_;
};

TEST_P(ListingFileTest, DividesTheBytesAtEachLineEnd) {
  for (const std::string& bytes : {""s, "a\r\nb"s, "a\rb\nc"s, "a\n\rb"s, "a\r\r\nb"s, "\r\n\r\n"s,
                                   "a\0b\nc"s, "\0abc"s, "x\r"s}) {
    EXPECT_EQ(load(bytes), testing::reference_split(bytes)) << '|' << bytes << '|';
  }
}

TEST_P(ListingFileTest, LoadsVeryLongLinesWholeAndLinesAcrossEveryBlockEdge) {
  const std::string long_line(300'000, 'x');
  EXPECT_EQ(load(long_line + "\r\n" + long_line), (Lines{long_line, long_line}));
  // Line ends, CR LF pairs among them, on both sides of each block edge of the reader.
  for (std::size_t shift = 0; shift < 4; ++shift) {
    std::string bytes(128 * 1024 - 2 + shift, 'a');
    bytes += "\r\n\rb\r\n";
    bytes += std::string(128 * 1024, 'c') + "\r";
    EXPECT_EQ(load(bytes), testing::reference_split(bytes)) << "shift " << shift;
  }
}

TEST_P(ListingFileTest, AgreesWithAPlainSplitOnRandomBytes) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    std::string bytes = testing::random_listing(seed, seed % 5 == 0 ? 20'000 : 300);
    if (seed % 4 == 0) bytes[bytes.size() / 2] = '\0';
    ASSERT_EQ(load(bytes), testing::reference_split(bytes)) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, ListingFileTest,
                         ::testing::Values(Reader::kWindow, Reader::kBlocks, Reader::kStream));

TEST(ListingFile, AFileThatCannotBeOpenedSaysSo) {
  const testing::TempFolder folder;
  for (const std::string& name :
       {folder.file("missing.lst"), folder.path().string(), folder.file("missing/folder.lst")}) {
    try {
      (void)load_listing(name);
      FAIL() << name << " loaded";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open file " + name);
    }
  }
}

TEST(ListingFile, AnEndlessStreamOfZerosReadsAsEmpty) {
  const int zeros = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(zeros, 0);
  const ByteBuffer text = read_listing_text(zeros);
  ::close(zeros);
  EXPECT_EQ(text.size(), 64U * 1024) << "one block read, and its NULs end the text";
  Lines lines;
  for_each_line(std::string_view(text.data(), text.size()), [&lines](std::string_view line) {
    lines.emplace_back(line);
    return true;
  });
  EXPECT_TRUE(lines.empty());
}

// A NUL ends the text, and the reading with it, in a regular file too: a sparse file of
// two gigabytes of zeros after one line is read no further than a block past the NUL.
TEST(ListingFile, ARegularFileIsReadOnlyUpToItsFirstNul) {
  static std::size_t bytes_read = 0;
  const SystemCalls saved = system_calls;
  system_calls.read = [](int fd, void* data, std::size_t size) {
    const ssize_t got = ::read(fd, data, size);
    if (got > 0) bytes_read += static_cast<std::size_t>(got);
    return got;
  };
  const testing::TempFolder folder;
  const std::string line = testing::listing_line("0153", "AF", "xor", "a");
  const std::string name = folder.write("zeros.lst", line + "\r\n");
  constexpr off_t kSize = off_t{2} << 30;
  ASSERT_EQ(::truncate(name.c_str(), kSize), 0);
  bytes_read = 0;

  const ListingText text(load_listing(name));
  system_calls = saved;

  ASSERT_EQ(text.line_count(), 1U);
  EXPECT_EQ(std::string(text.line(0)), line);
  EXPECT_LE(bytes_read, std::size_t{64} << 20) << "of " << kSize;
}

// A read that would wait is how a regular file with no end in sight answers on a
// descriptor that must not wait (as root, /proc/kmsg is one). A pipe whose writer stays
// gives the same EAGAIN anywhere; once the writer is gone, the same bytes load.
TEST(ListingFile, AReadThatWouldWaitIsCannotOpen) {
  const std::string line = testing::listing_line("0153", "AF", "xor", "a") + "\r\n";
  struct Case {
    const char* name;
    std::string written;
    bool writer_stays;
  };
  for (const Case& c :
       {Case{"empty, writer stays", "", true}, Case{"a line, writer stays", line, true},
        Case{"a line, writer gone", line, false}}) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    FileDescriptor reading(ends[0]);
    std::optional<FileDescriptor> writing(std::in_place, ends[1]);
    ASSERT_EQ(::write(writing->get(), c.written.data(), c.written.size()),
              static_cast<ssize_t>(c.written.size()));
    if (!c.writer_stays) writing.reset();
    try {
      const ListingText text(load_listing(reading, "/listings/kmsg.lst"));
      EXPECT_FALSE(c.writer_stays) << "loaded while a read would wait";
      ASSERT_EQ(text.line_count(), 1U);
      EXPECT_EQ(std::string(text.line(0)), line.substr(0, line.size() - 2));
    } catch (const Error& error) {
      EXPECT_TRUE(c.writer_stays) << error.what();
      EXPECT_EQ(std::string(error.what()), "Cannot open file /listings/kmsg.lst");
    }
  }
}

// A file larger than the first room is read into a room that grows; the peak stays
// about the file's size. The room was once asked for large pages from the start, which
// split its mapping so that growing it copied it, the old room and the new held at once.
// The peak is measured in a child process, from what it held before it loaded. Not under
// AddressSanitizer, whose realloc always copies.
TEST(ListingFile, AGrowingRoomIsNotHeldTwice) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's realloc always copies";
#endif
  const testing::TempFolder folder;
  constexpr std::size_t kBlocks = 160;  // past the first room of 64 MB, grown twice
  const std::string name = folder.file("large.lst");
  const auto size = static_cast<long>(testing::write_large_listing(name, kBlocks));
  ASSERT_NE(size, 0);

  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const auto peak_kib = [] {
      rusage usage{};
      ::getrusage(RUSAGE_SELF, &usage);
      return usage.ru_maxrss;
    };
    const long before = peak_kib();
    const ByteBuffer text = load_listing(name);
    const long grown[] = {peak_kib() - before, static_cast<long>(text.size())};
    const bool sent = ::write(report[1], grown, sizeof grown) == static_cast<ssize_t>(sizeof grown);
    ::_exit(sent ? 0 : 1);
  }
  ::close(report[1]);
  long grown[2] = {};
  const ssize_t got = ::read(report[0], grown, sizeof grown);
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof grown));
  ASSERT_EQ(grown[1], size);
  EXPECT_LE(grown[0] * 1024, size + size / 4)
      << "peak grew by " << grown[0] << " KiB to load " << size << " bytes";
}

}  // namespace
}  // namespace talvex
