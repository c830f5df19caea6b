#include "catalogue/move_plan.h"

#include <algorithm>
#include <cstdint>

namespace moz {

namespace {

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

MovePlan PlanMoves(const std::vector<Rect>& from, const std::vector<Rect>& to, const std::vector<size_t>& kept) {
  std::vector<size_t> by_top = kept;
  std::sort(by_top.begin(), by_top.end(), [&](size_t a, size_t b) { return from[a].y < from[b].y; });
  int32_t tallest = 0;
  for (size_t i : kept) tallest = std::max(tallest, from[i].h);
  // A picture must move before each of its followers, whose new places cover part of it.
  std::vector<std::vector<size_t>> followers(from.size());
  std::vector<std::vector<size_t>> blockers(from.size());  // the other way round
  std::vector<int32_t> waiting_for(from.size(), 0);
  for (size_t j : kept) {
    const Rect& target = to[j];
    // Only sources whose top lies within `tallest` above the target can reach into it.
    auto i = std::lower_bound(by_top.begin(), by_top.end(), int64_t{target.y} - tallest,
                              [&](size_t k, int64_t y) { return from[k].y < y; });
    for (; i != by_top.end() && from[*i].y < target.y + target.h; ++i) {
      if (*i != j && Overlap(from[*i], target)) {
        followers[*i].push_back(j);
        blockers[j].push_back(*i);
        ++waiting_for[j];
      }
    }
  }
  MovePlan plan;
  plan.order.reserve(kept.size());
  std::vector<bool> settled(from.size(), false);
  auto settle = [&](size_t i, std::vector<size_t>& into) {
    settled[i] = true;
    into.push_back(i);
  };
  for (size_t i : kept) {
    if (waiting_for[i] == 0) settle(i, plan.order);
  }
  size_t next = 0;
  size_t stalled_scan = 0;
  std::vector<uint32_t> walked(from.size(), 0);
  uint32_t walk = 0;
  while (plan.order.size() + plan.set_aside.size() < kept.size()) {
    size_t freed = 0;
    if (next < plan.order.size()) {
      freed = plan.order[next++];
    } else {
      // Every picture left waits for another. Following what waits for what from any of them
      // comes round to a circle; one picture on it is set aside.
      while (settled[kept[stalled_scan]]) ++stalled_scan;
      freed = kept[stalled_scan];
      ++walk;
      while (walked[freed] != walk) {
        walked[freed] = walk;
        freed = *std::find_if(blockers[freed].begin(), blockers[freed].end(), [&](size_t b) { return !settled[b]; });
      }
      settle(freed, plan.set_aside);
    }
    for (size_t j : followers[freed]) {
      if (--waiting_for[j] == 0 && !settled[j]) settle(j, plan.order);
    }
  }
  return plan;
}

}  // namespace moz
