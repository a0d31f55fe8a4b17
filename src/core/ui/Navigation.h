#pragma once

#include <vector>

#include "core/ui/RectLayout.h"

namespace korvex {

class Selectable;

// Where a move of the keyboard focus goes, by the widgets' places on the screen alone.
namespace Navigation {

enum class Direction { Up, Down, Left, Right };

struct Candidate {
    Selectable* widget = nullptr;
    Rect rect;  // pixels
};

// The nearest candidate whose centre lies beyond `from`'s centre in that direction; a distance
// across the direction counts twice one along it, so a row or a column is followed before a
// diagonal. -1 when there is none.
int Step(const std::vector<Candidate>& candidates, const Rect& from, Direction direction);
// The candidates in reading order: rows from the top (centres less than half the lower of two
// heights apart share a row), each from the left. Tab follows it.
std::vector<Candidate> ReadingOrder(std::vector<Candidate> candidates);
// The candidate whose centre is nearest to `point`; -1 when there is none.
int Nearest(const std::vector<Candidate>& candidates, Vec2 point);

}  // namespace Navigation

}  // namespace korvex
