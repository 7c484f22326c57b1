#pragma once

#include <cstddef>

namespace talvex {

// A growing block of bytes, like std::string without its zero-fill: room made for a
// file to be read into is not written until the read fills it, so it costs no time and,
// until it is touched, no resident memory. Growth goes
// through realloc, which moves a large block by remapping its pages, not copying them.
class ByteBuffer {
 public:
  ByteBuffer() noexcept = default;
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer() { release(); }

  [[nodiscard]] char* data() noexcept { return data_; }
  [[nodiscard]] const char* data() const noexcept { return data_; }
  [[nodiscard]] std::size_t size() const noexcept { return size_; }

  // Room for `capacity` bytes in all, so resizes up to it never move the block.
  // Throws std::bad_alloc, and then holds what it held before.
  void reserve(std::size_t capacity);

  // Makes the buffer `size` bytes long; bytes beyond the old size are left unwritten,
  // for a read to fill. Throws std::bad_alloc, and then holds what it held before.
  void resize_unwritten(std::size_t size);

  // Drops the bytes from `size` on, which must not be more than size(); keeps the room.
  void truncate(std::size_t size) noexcept { size_ = size; }

  // Frees the block; the buffer is then empty.
  void release() noexcept;

 private:
  void reallocate(std::size_t capacity);

  // Where an empty buffer points: data() is never null, so the views and copies made
  // of an empty buffer's bytes are always valid.
  static inline char no_bytes_ = '\0';
  char* data_ = &no_bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace talvex
