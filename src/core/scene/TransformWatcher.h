#pragma once

#include <cstdint>

namespace korvex {

// Told when the world pose of a transform it watches may have changed: on every change of the
// transform's own position, rotation, scale or parent, and on an ancestor's change once the
// transform's world pose was read (WorldMatrix) since its last change. So a watcher of a
// transform with a parent reads the world pose when it handles a change. One watcher may watch
// many transforms; `tag` is what it gave Watch for this one.
class TransformWatcher {
public:
    virtual void OnTransformChanged(std::uint32_t tag) = 0;

protected:
    ~TransformWatcher() = default;
};

}  // namespace korvex
