#pragma once
// The pictures a composition reads, decoded in their order on a second thread a few ahead of
// the one being placed, so that decoding the next overlaps placing this one. With one
// processor each is decoded when it is asked for.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/image.h"

namespace moz {

class PicturesAhead {
 public:
  // `read(file)` decodes one file; it runs on the second thread.
  using Read = std::function<PictureResult(const std::string& file)>;
  PicturesAhead(std::vector<std::string> files, Read read);
  // Stops decoding; pictures not asked for are dropped.
  ~PicturesAhead();
  PicturesAhead(const PicturesAhead&) = delete;
  PicturesAhead& operator=(const PicturesAhead&) = delete;

  // The next file's picture, or why it could not be read; throws what decoding it threw.
  PictureResult Next();

 private:
  using Decoded = std::variant<PictureResult, std::exception_ptr>;
  Decoded Decode(size_t index) const;
  void DecodeAll();

  const std::vector<std::string> files_;
  const Read read_;
  size_t next_ = 0;  // the next to hand out
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Decoded> ready_;
  size_t ready_bytes_ = 0;  // of decoded pixels waiting
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace moz
