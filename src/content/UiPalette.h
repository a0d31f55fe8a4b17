#pragma once

#include "core/math/Color.h"

namespace korvex::UiPalette {

// The colours every screen draws with, so that a button of one kind looks the same everywhere.
// Screens name them after their roles (kOnline, kCollect, ...).
inline constexpr Color kNight{0.05f, 0.07f, 0.12f, 1};  // panels and bars, at an alpha of their own
inline constexpr Color kSlate{0.24f, 0.30f, 0.42f, 1};  // round and back buttons
inline constexpr Color kGrey{0.36f, 0.40f, 0.48f, 1};
inline constexpr Color kBlue{0.13f, 0.52f, 0.96f, 1};
inline constexpr Color kOrange{0.96f, 0.46f, 0.10f, 1};
inline constexpr Color kGreen{0.18f, 0.66f, 0.38f, 1};
inline constexpr Color kTeal{0.10f, 0.62f, 0.66f, 1};
inline constexpr Color kGold{1.0f, 0.80f, 0.16f, 1};  // coins, titles, the leaders' figures

}  // namespace korvex::UiPalette
