/*
 * Checks that RecentFiles keeps paths newest first, without repeats and never more than kMost of
 * them, and that it rewrites the numbered keys when the list changes. It also checks that reading
 * back from a store a user may edit keeps only texts that could be paths. Each test runs on a
 * MemorySettingsStore, whose Writes show what the object touched.
 */
#include "mainwin/recent_files.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/memory_settings_store.h"

namespace moz {
namespace {

using Paths = std::vector<std::string>;

Paths Stored(const test::MemorySettingsStore& store) {
  Paths values;
  // A key never written reads as "(missing)", so an empty text written for a freed slot stays
  // distinct from no key at all.
  for (size_t n = 1; n <= RecentFiles::kMost; ++n) values.push_back(store.Value(RecentFileKey(n)).value_or("(missing)"));
  return values;
}

TEST(RecentFiles, NewestFirstOnceAndAtMostEight) {
  test::MemorySettingsStore store;
  RecentFiles recent(store);
  // Ten paths go into eight places, so 1.Gat and 2.Gat, the oldest, drop off the end.
  for (int i = 1; i <= 10; ++i) recent.Add("/s/" + std::to_string(i) + ".Gat");
  EXPECT_EQ(recent.Paths(), (Paths{"/s/10.Gat", "/s/9.Gat", "/s/8.Gat", "/s/7.Gat", "/s/6.Gat", "/s/5.Gat", "/s/4.Gat",
                                   "/s/3.Gat"}));
  recent.Add("/s/5.Gat");
  EXPECT_EQ(recent.Paths(), (Paths{"/s/5.Gat", "/s/10.Gat", "/s/9.Gat", "/s/8.Gat", "/s/7.Gat", "/s/6.Gat", "/s/4.Gat",
                                   "/s/3.Gat"}))
      << "moved to the front, not repeated";
  EXPECT_EQ(Stored(store), recent.Paths());

  recent.Remove("/s/9.Gat");
  // Remove moves the later paths up and writes an empty eighth key rather than leaving its old
  // value.
  EXPECT_EQ(Stored(store), (Paths{"/s/5.Gat", "/s/10.Gat", "/s/8.Gat", "/s/7.Gat", "/s/6.Gat", "/s/4.Gat", "/s/3.Gat", ""}));
  // A second object on the same store stands for the next run; Read skips the emptied eighth key.
  RecentFiles next_run(store);
  next_run.Read();
  EXPECT_EQ(next_run.Paths(), (Paths{"/s/5.Gat", "/s/10.Gat", "/s/8.Gat", "/s/7.Gat", "/s/6.Gat", "/s/4.Gat", "/s/3.Gat"}));
}

// The settings file is the user's to edit: what no path can be is no catalogue to offer.
TEST(RecentFiles, ReadingLeavesOutGapsRepeatsAndEntriesLongerThanAPath) {
  // 1 + (PATH_MAX - 6) + 4 characters make PATH_MAX - 1, the longest that fits, so longest + "x"
  // is one too many.
  const std::string longest = "/" + std::string(PATH_MAX - 6, 'd') + ".Gat";  // with its zero, PATH_MAX
  test::MemorySettingsStore store;
  store.Preset("Recent_File_1", "/a.Gat");
  store.Preset("Recent_File_2", longest + "x");
  store.Preset("Recent_File_3", "/b.Gat");
  store.Preset("Recent_File_4", "/a.Gat");
  store.Preset("Recent_File_5", std::string(size_t{16} << 20, 'x'));
  store.Preset("Recent_File_6", longest);
  // There is no Recent_File_7, which leaves a gap, and the lower-case extension is still taken.
  store.Preset("Recent_File_8", "/c.gat");
  RecentFiles recent(store);
  recent.Read();
  EXPECT_EQ(recent.Paths(), (Paths{"/a.Gat", "/b.Gat", longest, "/c.gat"}));
  EXPECT_TRUE(store.Writes().empty()) << "reading writes nothing";
  recent.Add("/a.Gat");
  EXPECT_TRUE(store.Writes().empty()) << "the newest again changes nothing";
}

}  // namespace
}  // namespace moz
