// The loops around read, pread, write and fsync, driven through the table of system
// calls: calls that are interrupted and calls that move a few bytes at a time must
// still bring every byte, and a failed flush must leave the old file as it was.

#include "files/system_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "converter/text/line_cut.h"
#include "files/file_descriptor.h"
#include "files/io_error.h"
#include "files/listing_file.h"
#include "files/listing_reader.h"
#include "files/replaced_file.h"
#include "files/source_writer.h"
#include "support/sample_listings.h"
#include "support/temp_folder.h"

namespace talvex {
namespace {

// How the calls misbehave: every `interrupt_every`-th call fails with EINTR (0: none),
// and a call that goes through moves at most `most_bytes`.
struct Faults {
  int interrupt_every;
  std::size_t most_bytes;
};

void PrintTo(const Faults& faults, std::ostream* out) {
  *out << "interrupt every " << faults.interrupt_every << ", at most " << faults.most_bytes;
}

Faults faults;
int calls = 0;
int interrupted = 0;
int shortened = 0;  // calls that moved fewer bytes than asked

bool interrupt_now() {
  if (faults.interrupt_every == 0 || ++calls % faults.interrupt_every != 0) return false;
  ++interrupted;
  errno = EINTR;
  return true;
}

std::size_t cut(std::size_t size) {
  if (size > faults.most_bytes) ++shortened;
  return std::min(size, faults.most_bytes);
}

ssize_t flaky_read(int fd, void* data, std::size_t size) {
  return interrupt_now() ? -1 : ::read(fd, data, cut(size));
}
ssize_t flaky_pread(int fd, void* data, std::size_t size, off_t offset) {
  return interrupt_now() ? -1 : ::pread(fd, data, cut(size), offset);
}
ssize_t flaky_write(int fd, const void* data, std::size_t size) {
  return interrupt_now() ? -1 : ::write(fd, data, cut(size));
}

class SystemCallsTest : public ::testing::TestWithParam<Faults> {
 protected:
  void SetUp() override {
    faults = GetParam();
    calls = interrupted = shortened = 0;
    system_calls.read = flaky_read;
    system_calls.pread = flaky_pread;
    system_calls.write = flaky_write;
  }
  void TearDown() override { system_calls = saved_; }

  // The faults asked for were met on the way.
  void expect_faults_met() const {
    if (faults.interrupt_every != 0) {
      EXPECT_GT(interrupted, 0);
    }
    EXPECT_GT(shortened, 0);
  }

  const SystemCalls saved_ = system_calls;
  testing::TempFolder folder_;
  // Past several blocks of 128 KB, and so past the size of one read.
  const std::string listing_ = testing::random_listing(7, 20'000);
};

TEST_P(SystemCallsTest, TheSourceWriterWritesEveryByte) {
  ASSERT_GT(listing_.size(), std::size_t{3} << 17);
  const std::string name = folder_.file("out.asm");
  const FileDescriptor file(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
  ASSERT_GE(file.get(), 0);
  const auto writer = std::make_unique<SourceWriter>(file.get());
  std::string expected;
  for_each_line(std::string_view(listing_), [&](std::string_view line) {
    writer->write_line(line);
    expected.append(line).append("\r\n");
    return true;
  });
  const std::string longer_than_the_buffer(listing_.size() / 2, 'x');
  ASSERT_GT(longer_than_the_buffer.size(), std::size_t{1} << 17);
  writer->write_line(longer_than_the_buffer);
  expected.append(longer_than_the_buffer).append("\r\n");
  writer->flush();
  EXPECT_EQ(testing::read_file(name), expected);
  expect_faults_met();
}

TEST_P(SystemCallsTest, TheListingReaderReadsEveryLineOfEveryBlock) {
  const FileDescriptor file = open_listing(folder_.write("in.lst", listing_));
  ListingReader reader(file.get());
  std::vector<std::string> expected;
  for_each_line(std::string_view(listing_), [&expected](std::string_view line) {
    expected.emplace_back(line);
    return true;
  });
  std::vector<std::string> read;
  reader.for_each_line([&read](std::string_view line) {
    read.emplace_back(line);
    return true;
  });
  ASSERT_GT(expected.size(), 10'000U);
  EXPECT_EQ(read, expected);
  expect_faults_met();
}

TEST_P(SystemCallsTest, AListingHeldInMemoryIsReadWhole) {
  const FileDescriptor file = open_listing(folder_.write("in.lst", listing_));
  const ByteBuffer text = read_listing_text(file.get());
  EXPECT_EQ(std::string_view(text.data(), text.size()), listing_);
  expect_faults_met();
}

INSTANTIATE_TEST_SUITE_P(Faults, SystemCallsTest,
                         ::testing::Values(Faults{2, 4093}, Faults{3, 100'000}, Faults{0, 1 << 16},
                                           Faults{5, 131'071}));

int failing_fsync(int) {
  errno = EIO;
  return -1;
}

TEST(SystemCalls, AFlushThatFailsLeavesTheOldFileAndNoOtherFile) {
  const SystemCalls saved = system_calls;
  const testing::TempFolder folder;
  const std::string target = folder.write("out.asm", "old bytes");
  std::string message;
  {
    system_calls.fsync = failing_fsync;
    ReplacedFile file(target);
    const std::string bytes = "new bytes\r\n";
    ASSERT_EQ(::write(file.fd(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    try {
      file.commit();
    } catch (const IoError& error) {
      message = error.what();
    }
    system_calls = saved;
  }
  EXPECT_EQ(message, "I/O error " + std::to_string(EIO));
  EXPECT_EQ(folder.contents(), (std::map<std::string, std::string>{{"out.asm", "old bytes"}}));
}

}  // namespace
}  // namespace talvex
