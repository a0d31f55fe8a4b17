/*
 * Picks the widget a keyboard move goes to, working from rectangle centres in pixels with y
 * growing downwards. All three functions are free of state. Two give an index into the caller's
 * vector, or -1, and the third returns a reordered copy, so an index taken from one order must not
 * be used in the other.
 */
#include "core/ui/Navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex::Navigation {

int Step(const std::vector<Candidate>& candidates, const Rect& from, Direction direction) {
    const Vec2 c = from.Centre();
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Vec2 p = candidates[i].rect.Centre();
        float along = 0, across = 0;
        switch (direction) {
            case Direction::Up:
                along = c.y - p.y;
                across = p.x - c.x;
                break;
            case Direction::Down:
                along = p.y - c.y;
                across = p.x - c.x;
                break;
            case Direction::Left:
                along = c.x - p.x;
                across = p.y - c.y;
                break;
            case Direction::Right:
                along = p.x - c.x;
                across = p.y - c.y;
                break;
        }
        // Half a pixel: the widget itself and its neighbours on the same line are not ahead.
        if (along <= 0.5f) continue;
        // A candidate 100 ahead and level scores 100; one 40 ahead but 35 to the side scores 40 +
        // 70 = 110 and loses.
        const float score = along + 2 * std::fabs(across);
        // Strictly less, so of equal scores the earlier candidate stays.
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<Candidate> ReadingOrder(std::vector<Candidate> candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         return a.rect.Centre().y < b.rect.Centre().y;
                     });
    // Rows: each candidate joins the row of the one above it when their centres are close.
    std::vector<int> row(candidates.size(), 0);
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        const Rect& a = candidates[i - 1].rect;
        const Rect& b = candidates[i].rect;
        const float gap = b.Centre().y - a.Centre().y;
        // With heights 40 and 60 the limit is 20. The comparison is with the previous candidate,
        // not the row's first, so centres at 0, 15 and 30 of height 40 all share one row.
        row[i] = row[i - 1] + (gap < 0.5f * std::min(a.height, b.height) ? 0 : 1);
    }
    std::vector<std::size_t> order(candidates.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted instead of the candidates, because row[] is matched to the candidates'
    // places after the first sort.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (row[a] != row[b]) return row[a] < row[b];
        return candidates[a].rect.Centre().x < candidates[b].rect.Centre().x;
    });
    std::vector<Candidate> out;
    out.reserve(order.size());
    for (std::size_t i : order)
        out.push_back(candidates[i]);
    return out;
}

// Distance is straight-line here, with no direction favoured; a tie keeps the earlier candidate.
int Nearest(const std::vector<Candidate>& candidates, Vec2 point) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Vec2 p = candidates[i].rect.Centre();
        const float d = std::hypot(p.x - point.x, p.y - point.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace korvex::Navigation
