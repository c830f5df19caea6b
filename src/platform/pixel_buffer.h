#pragma once
// The pixels of an image. A buffer of a sheet's size lives in a memory mapping of its own with
// address space reserved far ahead, on 2 MiB pages where the kernel has them, so a sheet that
// grows row by row grows where it lies, is never held twice while it grows, and the room
// reserved ahead costs no memory until it is written. Cutting such a buffer gives its whole
// pages back. Small buffers come from the heap.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace moz {

class PixelBuffer {
 public:
  PixelBuffer() = default;
  PixelBuffer(size_t count, uint32_t fill) { resize(count, fill); }
  PixelBuffer(const PixelBuffer& other) { CopyFrom(other); }
  PixelBuffer(PixelBuffer&& other) noexcept { Steal(other); }
  PixelBuffer& operator=(const PixelBuffer& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  PixelBuffer& operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
      Free();
      Steal(other);
    }
    return *this;
  }
  ~PixelBuffer() { Free(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  size_t capacity() const { return capacity_; }
  uint32_t* data() { return data_; }
  const uint32_t* data() const { return data_; }
  uint32_t* begin() { return data_; }
  uint32_t* end() { return data_ + size_; }
  const uint32_t* begin() const { return data_; }
  const uint32_t* end() const { return data_ + size_; }
  uint32_t& operator[](size_t i) { return data_[i]; }
  const uint32_t& operator[](size_t i) const { return data_[i]; }

  // New pixels take `fill`. Growing past the capacity at least doubles it, so growing a row at
  // a time costs amortised constant time a row.
  void resize(size_t count, uint32_t fill = 0);
  void clear() { resize(0); }
  // Room for `count` pixels, so that growing to it moves nothing. A buffer of a sheet's size
  // gets a mapping of just that size: the kernel then backs the partly used 2 MiB at its end
  // with small pages instead of a whole 2 MiB page.
  void reserve(size_t count);

  friend bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_ * sizeof(uint32_t)) == 0);
  }

 private:
  void Reallocate(size_t capacity, bool exact = false);
  void Release(size_t keep);
  void CopyFrom(const PixelBuffer& other);
  void Steal(PixelBuffer& other) noexcept;
  void Free() noexcept;

  uint32_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool mapped_ = false;  // a mapping of its own rather than heap memory
};

}  // namespace moz
