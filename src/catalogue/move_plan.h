#pragma once
// The order in which pictures already in a sheet reach their new places within the same
// sheet, so that none is overwritten before it has moved.

#include <cstddef>
#include <vector>

#include "platform/surface.h"

namespace moz {

// First those set aside are copied out, then the others move in `order`, each before any
// picture whose new place covers part of it, then those set aside are put in their places. A
// picture is set aside only to break a circle of pictures each in the next one's way.
struct MovePlan {
  std::vector<size_t> order;
  std::vector<size_t> set_aside;
};

// `from` and `to` are every picture's old and new rectangle; `kept` the indices of those that move.
MovePlan PlanMoves(const std::vector<Rect>& from, const std::vector<Rect>& to, const std::vector<size_t>& kept);

}  // namespace moz
