#include "platform/pixel_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace moz {

namespace {

// From this size on a buffer gets a mapping of its own: below it, growing by copying costs
// little, and a mapping per picture would only add system calls.
constexpr size_t kMappedBytes = size_t{1} << 20;
// A mapping reserves address space for at least this much, aligned to the 2 MiB pages the
// kernel can give it: a sheet then grows where it lies, without a system call, and takes one
// page fault per 2 MiB instead of per 4 KiB. Reserved space costs no memory until written.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kReservedBytes = size_t{512} << 20;

size_t PageSize() {
  static const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

size_t WholePages(size_t bytes) { return RoundUp(bytes, PageSize()); }

size_t BytesOf(size_t count) {
  if (count > SIZE_MAX / sizeof(uint32_t)) throw std::bad_alloc();
  return count * sizeof(uint32_t);
}

// `bytes` of address space starting on a 2 MiB boundary, asking for 2 MiB pages; nothing when
// the system refuses it.
void* Reserve(size_t bytes) {
  const size_t asked = bytes + kHugePage;
  void* got = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (got == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(got);
  const uintptr_t aligned = RoundUp(start, kHugePage);
  if (aligned != start) ::munmap(got, aligned - start);
  const uintptr_t end = start + asked;
  if (end != aligned + bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
  ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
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

void PixelBuffer::reserve(size_t count) {
  if (count > capacity_) Reallocate(count, true);
}

void PixelBuffer::Reallocate(size_t capacity, bool exact) {
  const size_t bytes = BytesOf(capacity);
  if (!mapped_ && bytes < kMappedBytes) {
    void* moved = std::realloc(data_, bytes);
    if (!moved) throw std::bad_alloc();
    data_ = static_cast<uint32_t*>(moved);
    capacity_ = capacity;
    return;
  }
  // Past the reservation: a new one, twice as large as asked (or just large enough, where the
  // system counts reserved space as used, or where the size is known), takes the pixels.
  size_t reserved = exact ? WholePages(bytes) : std::max(RoundUp(2 * bytes, kHugePage), kReservedBytes);
  void* moved = Reserve(reserved);
  if (!moved) {
    reserved = RoundUp(bytes, kHugePage);
    moved = Reserve(reserved);
  }
  if (!moved) throw std::bad_alloc();
  const size_t size = size_;
  if (size != 0) std::memcpy(moved, data_, BytesOf(size));
  Free();
  data_ = static_cast<uint32_t*>(moved);
  size_ = size;
  capacity_ = reserved / sizeof(uint32_t);
  mapped_ = true;
}

void PixelBuffer::Release(size_t keep) {
  // The whole pages past `keep` go back to the system, up to the end of the 2 MiB page the last
  // pixel was on, which the kernel may have given whole; the address space stays reserved.
  const size_t kept_bytes = WholePages(BytesOf(keep));
  const size_t used_bytes = std::min(RoundUp(BytesOf(size_), kHugePage), BytesOf(capacity_));
  if (kept_bytes >= used_bytes) return;
  ::madvise(reinterpret_cast<uint8_t*>(data_) + kept_bytes, used_bytes - kept_bytes, MADV_DONTNEED);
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
