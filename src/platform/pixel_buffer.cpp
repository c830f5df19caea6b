#include "platform/pixel_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace moz {

namespace {

// From this size on a buffer gets a mapping of its own: below it, growing by copying costs
// little, and a mapping per picture would only add system calls.
constexpr size_t kMappedBytes = size_t{1} << 20;

size_t PageSize() {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

size_t WholePages(size_t bytes) { return (bytes + PageSize() - 1) / PageSize() * PageSize(); }

size_t BytesOf(size_t count) {
  if (count > SIZE_MAX / sizeof(uint32_t)) throw std::bad_alloc();
  return count * sizeof(uint32_t);
}

}  // namespace

void PixelBuffer::resize(size_t count, uint32_t fill) {
  if (count > capacity_) Reallocate(std::max(count, 2 * capacity_));
  if (count > size_) {
    std::fill(data_ + size_, data_ + count, fill);
  } else if (mapped_) {
    Release(count);
  }
  size_ = count;
}

void PixelBuffer::Reallocate(size_t capacity) {
  const size_t bytes = BytesOf(capacity);
  void* moved = nullptr;
  if (mapped_) {
    moved = ::mremap(data_, BytesOf(capacity_), WholePages(bytes), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
  } else if (bytes >= kMappedBytes) {
    moved = ::mmap(nullptr, WholePages(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    if (size_ != 0) std::memcpy(moved, data_, BytesOf(size_));
    std::free(data_);
    mapped_ = true;
  } else {
    moved = std::realloc(data_, bytes);
    if (!moved) throw std::bad_alloc();
  }
  data_ = static_cast<uint32_t*>(moved);
  capacity_ = mapped_ ? WholePages(bytes) / sizeof(uint32_t) : capacity;
}

void PixelBuffer::Release(size_t keep) {
  const size_t kept_bytes = WholePages(BytesOf(keep));
  const size_t mapped_bytes = BytesOf(capacity_);
  if (kept_bytes >= mapped_bytes) return;
  if (kept_bytes == 0) {
    Free();
    return;
  }
  // Shrinking in place never moves the mapping.
  if (::mremap(data_, mapped_bytes, kept_bytes, 0) == MAP_FAILED) return;
  capacity_ = kept_bytes / sizeof(uint32_t);
}

void PixelBuffer::CopyFrom(const PixelBuffer& other) {
  if (other.size_ > capacity_) {
    Free();
    Reallocate(other.size_);
  }
  if (other.size_ != 0) std::memcpy(data_, other.data_, BytesOf(other.size_));
  if (mapped_ && other.size_ < size_) Release(other.size_);
  size_ = other.size_;
}

void PixelBuffer::Steal(PixelBuffer& other) noexcept {
  data_ = other.data_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  mapped_ = other.mapped_;
  other.data_ = nullptr;
  other.size_ = other.capacity_ = 0;
  other.mapped_ = false;
}

void PixelBuffer::Free() noexcept {
  if (mapped_) {
    ::munmap(data_, BytesOf(capacity_));
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  size_ = capacity_ = 0;
  mapped_ = false;
}

}  // namespace moz
