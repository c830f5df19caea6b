#include "catalogue/pictures_ahead.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/second_thread.h"
#include "support/address_space_limit.h"

namespace moz {
namespace {

// Files named by their number; each decodes to a one-pixel picture of that number, and "bad"
// throws.
std::vector<std::string> Files(int count) {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) files.push_back(std::to_string(i));
  files.push_back("bad");
  return files;
}

PictureResult Decode(const std::string& file) {
  if (file == "bad") throw std::runtime_error("bad");
  return Image(1, 1, std::stoi(file));
}

// Every picture in its order, then what the bad one threw.
void ExpectEveryPictureInOrder(PicturesAhead& ahead, int count) {
  for (int i = 0; i < count; ++i) {
    const PictureResult next = ahead.Next();
    ASSERT_TRUE(std::holds_alternative<Image>(next));
    EXPECT_EQ(std::get<Image>(next).pixels[0], static_cast<uint32_t>(i));
  }
  EXPECT_THROW(ahead.Next(), std::runtime_error);
}

// Out of memory for a new thread's stack, for the life of the guard: every thread asks for a
// stack larger than any the C library keeps from ended threads, so each needs new memory.
class NoThreadToBeHad {
 public:
  NoThreadToBeHad() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t large;
    pthread_attr_init(&large);
    pthread_attr_setstacksize(&large, size_t{1} << 30);
    pthread_setattr_default_np(&large);
    pthread_attr_destroy(&large);
  }
  ~NoThreadToBeHad() {
    pthread_setattr_default_np(&saved_);
    pthread_attr_destroy(&saved_);
  }
  NoThreadToBeHad(const NoThreadToBeHad&) = delete;
  NoThreadToBeHad& operator=(const NoThreadToBeHad&) = delete;

 private:
  pthread_attr_t saved_;
  test::AddressSpaceLimit limit_{size_t{1} << 20};
};

TEST(PicturesAhead, HandsOutEveryPictureInOrder) {
  PicturesAhead ahead(Files(40), Decode);
  ExpectEveryPictureInOrder(ahead, 40);
}

// Out of memory for a thread's stack, the work is done on the caller's thread instead of the
// process ending on an exception nobody catches.
TEST(PicturesAhead, DecodesOnTheCallersThreadWhenNoThreadCanBeHad) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's own mappings need the address space the limit takes away";
#else
  const NoThreadToBeHad no_thread;
  bool done_beside = false;
  SecondThread beside([&] { done_beside = true; });
  beside.Wait();
  EXPECT_TRUE(done_beside);
  EXPECT_FALSE(ThreadOrNone([] {}).joinable());
  PicturesAhead ahead(Files(40), Decode);
  ExpectEveryPictureInOrder(ahead, 40);
#endif
}

}  // namespace
}  // namespace moz
