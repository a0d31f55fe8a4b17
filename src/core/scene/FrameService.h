#pragma once

namespace korvex {

// Something the frame loop services at the start of every frame, on the main thread, right
// after the posted events and before input and time (a network client, an embedded server).
// Register it with Scene::AddFrameService; it unregisters itself before it goes.
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void ServiceFrame() = 0;
};

}  // namespace korvex
