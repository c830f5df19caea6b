#include "catalogue/pictures_ahead.h"

#include <utility>

#include "platform/second_thread.h"

namespace moz {

namespace {

// Decoding stops ahead once this much is waiting, so that a run of large pictures does not
// pile up; one picture is always let through, however large.
constexpr size_t kMostBytesAhead = size_t{4} << 20;
constexpr size_t kMostAhead = 16;

size_t BytesOf(const PictureResult& picture) {
  const Image* image = std::get_if<Image>(&picture);
  return image ? image->pixels.size() * sizeof(uint32_t) : 0;
}

}  // namespace

PicturesAhead::PicturesAhead(std::vector<std::string> files, Read read)
    : files_(std::move(files)), read_(std::move(read)) {
  // Without a thread to be had, Next() decodes each picture when it is asked for.
  if (files_.size() > 1 && HasSecondProcessor()) thread_ = ThreadOrNone([this] { DecodeAll(); });
}

PicturesAhead::~PicturesAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

PicturesAhead::Decoded PicturesAhead::Decode(size_t index) const {
  try {
    return read_(files_[index]);
  } catch (...) {
    return std::current_exception();
  }
}

void PicturesAhead::DecodeAll() {
  for (size_t i = 0; i < files_.size(); ++i) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] {
        return stopping_ || ready_.empty() || (ready_bytes_ < kMostBytesAhead && ready_.size() < kMostAhead);
      });
      if (stopping_) return;
    }
    Decoded decoded = Decode(i);
    const size_t bytes = std::holds_alternative<PictureResult>(decoded) ? BytesOf(std::get<PictureResult>(decoded)) : 0;
    {
      const std::lock_guard lock(mutex_);
      ready_.push_back(std::move(decoded));
      ready_bytes_ += bytes;
    }
    changed_.notify_all();
  }
}

PictureResult PicturesAhead::Next() {
  Decoded decoded;
  if (!thread_.joinable()) {
    decoded = Decode(next_);
  } else {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty(); });
    decoded = std::move(ready_.front());
    ready_.pop_front();
    if (const auto* picture = std::get_if<PictureResult>(&decoded)) ready_bytes_ -= BytesOf(*picture);
  }
  changed_.notify_all();
  ++next_;
  if (const auto* thrown = std::get_if<std::exception_ptr>(&decoded)) std::rethrow_exception(*thrown);
  return std::move(std::get<PictureResult>(decoded));
}

}  // namespace moz
