#pragma once

namespace korvex {

// Frame timing. The backend advances it once per frame; components read it.
struct Time {
    float deltaTime = 0;          // scaled seconds since the previous frame
    float unscaledDeltaTime = 0;  // real seconds since the previous frame
    double time = 0;              // scaled seconds since start
    double unscaledTime = 0;      // real seconds since start (fixed steps when headless)
    float timeScale = 1;
    int frameCount = 0;
    int targetFrameRate = -1;  // -1: the platform's default pacing
    float maximumDeltaTime = 1e9f;

    float TimeSinceStart() const { return static_cast<float>(time); }
    double RealtimeSinceStartup() const { return unscaledTime; }

    void Advance(double realDt) {
        if (realDt < 0) realDt = 0;
        if (realDt > maximumDeltaTime) realDt = maximumDeltaTime;
        unscaledDeltaTime = static_cast<float>(realDt);
        double scaled = realDt * (timeScale > 0 ? timeScale : 0);
        deltaTime = static_cast<float>(scaled);
        time += scaled;
        unscaledTime += realDt;
        ++frameCount;
    }
};

}  // namespace korvex
