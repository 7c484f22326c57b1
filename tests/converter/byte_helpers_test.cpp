// The short copy under every converted line, at every length where its code takes
// another branch, and the buffer a listing is read into, as it grows, shrinks and moves.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "converter/text/byte_buffer.h"
#include "converter/text/byte_lanes.h"

namespace talvex {
namespace {

// Bytes that trip word tricks: carries from 0x01, high bits from 0x80 and 0xFF.
std::string tricky_bytes(std::mt19937& random, std::size_t size) {
  static constexpr char kBytes[] = {'\x01', '\x80', '\xFF', 'a', ' ', '\x7F', '\x02'};
  std::string text(size, ' ');
  for (char& c : text) c = kBytes[random() % sizeof kBytes];
  return text;
}

TEST(ByteBufferHelpers, CopyShortWritesExactlyTheBytes) {
  std::mt19937 random(13);
  for (std::size_t size = 0; size <= 40; ++size) {
    const std::string bytes = tricky_bytes(random, size);
    std::string target(size + 16, '#');
    copy_short(target.data() + 8, bytes);
    ASSERT_EQ(target, std::string(8, '#') + bytes + std::string(8, '#')) << "size " << size;
  }
}

TEST(ByteBuffer, GrowsTruncatesAndMovesWithoutLosingBytes) {
  ByteBuffer buffer;
  ASSERT_NE(buffer.data(), nullptr);  // views of an empty buffer stay valid
  EXPECT_EQ(buffer.size(), 0U);
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string piece(static_cast<std::size_t>(i % 37), static_cast<char>('A' + i % 26));
    const std::size_t end = buffer.size();
    buffer.resize_unwritten(end + piece.size());
    std::memcpy(buffer.data() + end, piece.data(), piece.size());
    expected += piece;
  }
  ASSERT_EQ(std::string_view(buffer.data(), buffer.size()), expected);

  buffer.truncate(10);
  buffer.resize_unwritten(13);
  std::memcpy(buffer.data() + 10, "xyz", 3);
  EXPECT_EQ(std::string_view(buffer.data(), buffer.size()), expected.substr(0, 10) + "xyz");

  ByteBuffer moved(std::move(buffer));
  EXPECT_EQ(std::string_view(moved.data(), moved.size()), expected.substr(0, 10) + "xyz");
  moved.resize_unwritten(20);
  EXPECT_EQ(moved.size(), 20U);
  EXPECT_EQ(std::string_view(moved.data(), 13), expected.substr(0, 10) + "xyz");

  ByteBuffer assigned;
  assigned.resize_unwritten(3);
  std::memcpy(assigned.data(), "old", 3);
  assigned = std::move(moved);
  EXPECT_EQ(std::string_view(assigned.data(), 13), expected.substr(0, 10) + "xyz");
  assigned.release();
  EXPECT_EQ(assigned.size(), 0U);
  EXPECT_NE(assigned.data(), nullptr);
}

}  // namespace
}  // namespace talvex
