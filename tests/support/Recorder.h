/*
 * Lets a test check the order of engine hooks by comparing a list of strings. Several recorders
 * can write to one log, which then shows how their hooks interleave; a helper makes the boxes for
 * contact tests.
 */
#pragma once

#include <string>
#include <vector>

#include "core/physics/BoxCollider.h"
#include "core/scene/Behaviour.h"
#include "core/scene/Scene.h"

namespace korvex::test {

// Appends "<label>:<hook>" for every hook the engine calls, to a shared log.
class Recorder : public Behaviour {
public:
    // Only the log's address is kept, so the log must outlive the recorder, whose OnDestroy still
    // writes to it.
    Recorder(std::vector<std::string>& log, std::string label)
        : log_(&log), label_(std::move(label)) {}

    void OnCreate() override { Add("create"); }
    void OnEnable() override { Add("enable"); }
    void OnDisable() override { Add("disable"); }
    void OnFirstFrame() override { Add("first"); }
    void Tick() override { Add("tick"); }
    void LateTick() override { Add("late"); }
    void OnDestroy() override { Add("destroy"); }
    // Adds the other object's name: label "a" touching "Wall" logs "a:contact Wall".
    void OnTriggerContact(BoxCollider& other) override { Add("contact " + other.Object().name); }
    void OnTriggerEnd(BoxCollider& other) override { Add("end " + other.Object().name); }

    // Public, so a test can put its own marks between the hooks.
    void Add(const std::string& what) { log_->push_back(label_ + ":" + what); }

private:
    std::vector<std::string>* log_;
    std::string label_;
};

// An object with a box collider at a world position.
inline SceneObject& BoxAt(Scene& scene, const std::string& name, Vec3 position,
                          Vec3 size = {1, 1, 1}, bool trigger = true) {
    SceneObject& o = scene.CreateObject(name);
    o.Xform().SetPosition(position);
    o.AddComponent<BoxCollider>(Vec3{}, size, trigger);
    return o;
}

}  // namespace korvex::test
