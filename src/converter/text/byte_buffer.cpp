#include "converter/text/byte_buffer.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace talvex {

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, &no_bytes_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, &no_bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void ByteBuffer::reserve(std::size_t capacity) {
  if (capacity > capacity_) reallocate(capacity);
}

void ByteBuffer::resize_unwritten(std::size_t size) {
  reserve(size);
  size_ = size;
}

void ByteBuffer::release() noexcept {
  if (capacity_ != 0) std::free(data_);
  data_ = &no_bytes_;
  size_ = 0;
  capacity_ = 0;
}

void ByteBuffer::reallocate(std::size_t capacity) {
  // realloc keeps the old block when it fails, so nothing is lost.
  const std::size_t size = capacity == 0 ? 1 : capacity;
  void* block = std::realloc(capacity_ != 0 ? data_ : nullptr, size);
  if (block == nullptr) throw std::bad_alloc();
  data_ = static_cast<char*>(block);
  capacity_ = size;
}

}  // namespace talvex
