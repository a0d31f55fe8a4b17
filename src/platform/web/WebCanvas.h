#pragma once

#include <string>

#include "core/Result.h"

namespace korvex {

// The page's canvas and its WebGL 2 context. The canvas fills the page (its CSS does); its
// drawing buffer follows that size times the screen's pixel ratio, so the game draws sharp on
// a phone's screen and a window of any size.
class WebCanvas {
public:
    // Beyond this many device pixels a side the buffer stops growing: a software renderer pays
    // for every pixel, and a 4K monitor's full resolution buys nothing a scaled image lacks.
    static constexpr int kMaxSide = 2560;

    explicit WebCanvas(std::string selector = "#canvas") : selector_(std::move(selector)) {}
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Makes the WebGL 2 context current; fails when the browser has none.
    Result<void> Open();
    // Sets the drawing buffer to the canvas's size on screen, once a frame; the size in pixels.
    void Fit(int& width, int& height);

    const std::string& Selector() const { return selector_; }

private:
    std::string selector_;
    int context_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace korvex
