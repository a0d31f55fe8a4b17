#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/input/Input.h"
#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "core/physics/TriggerSystem.h"
#include "core/render/Camera.h"
#include "core/scene/Behaviour.h"
#include "core/scene/FrameService.h"
#include "core/scene/Handle.h"
#include "core/scene/Instance.h"
#include "core/scene/SceneObject.h"
#include "core/scene/Template.h"
#include "core/services/Application.h"
#include "core/services/Audio.h"
#include "core/services/FileStore.h"
#include "core/services/Log.h"
#include "core/services/Preferences.h"
#include "core/services/Random.h"
#include "core/services/ScreenCapture.h"
#include "core/services/Settings.h"
#include "core/services/SettingsService.h"
#include "core/services/ShareBridge.h"
#include "core/time/Routine.h"
#include "core/time/Time.h"
#include "core/ui/UiSystem.h"

namespace korvex {

class Behaviour;

// The steps of a frame, in the order Scene::RunFrame takes them. `Between` is everything outside
// the nine: the posted events, the pause notices and the frame services before step 1, and the
// time between frames.
enum class FrameStep {
    Between = 0,
    InputAndTime,
    FirstFrames,
    Triggers,
    Ticks,
    Routines,
    LateTicks,
    Render,
    EndOfFrame,
    Destruction,
};
inline constexpr std::size_t kFrameSteps = static_cast<std::size_t>(FrameStep::Destruction) + 1;

// Time spent in each step of the frame, summed over the frames run while it was enabled. For
// benchmarks and tools.
struct FrameProfile {
    bool enabled = false;
    long frames = 0;
    std::array<double, kFrameSteps> seconds{};  // indexed by FrameStep
    double& operator[](FrameStep step) { return seconds[static_cast<std::size_t>(step)]; }
    double operator[](FrameStep step) const { return seconds[static_cast<std::size_t>(step)]; }
    void Reset() {
        frames = 0;
        seconds.fill(0);
    }
};

struct SceneConfig {
    std::shared_ptr<FileStore> files;  // null: no files are read or written
    std::uint64_t seed = 1;
    std::shared_ptr<const Settings> settings;  // null: every default
};

// Owns every scene object and the engine services, and runs frames in the fixed order of
// FrameStep: input and time, first frames, trigger pass, ticks, routines, late ticks, render,
// end-of-frame routines, deferred destruction. Posted events, the application's pause notices
// and then the frame services run before the first.
class Scene {
public:
    explicit Scene(const SceneConfig& config = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Builds the template at a world position and rotation; OnCreate/OnEnable run at once
    // (for active objects), OnFirstFrame at the start of the next frame.
    SceneObject& Instantiate(const Template& t, const Vec3& position = {},
                             const Quat& rotation = {}, SceneObject* parent = nullptr);
    // Deferred to the end of the frame; handles read empty from then on.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);

    // First active object with this name, in creation order.
    SceneObject* Find(std::string_view name) const;
    // Also inactive objects (tools and tests).
    SceneObject* FindIncludingInactive(std::string_view name) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyRequested_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->destroyRequested_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
            for (const auto& c : o->components_) {
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            }
        }
        return out;
    }
    // Calls `visit` with every component of the active objects not being destroyed: one walk
    // for what FindComponents would need several for (the renderer's per-frame gathering).
    template <class Visit>
    void ForEachActiveComponent(Visit&& visit) const {
        for (const auto& o : objects_) {
            if (o->destroyRequested_ || !o->ActiveInHierarchy()) continue;
            for (const auto& c : o->components_)
                visit(*c);
        }
    }
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

    // Objects created between BeginBuild and EndBuild get OnCreate (all first) and then
    // OnEnable when the outermost EndBuild runs, so they can find each other.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    struct FrameHooks {
        std::function<void()> render;
    };
    void RunFrame(double realDeltaTime, const FrameHooks* hooks = nullptr);
    // Queues work for the main thread; safe from any thread.
    void Post(std::function<void()> event);
    // Serviced at the start of every frame after the posted events, in the order added. The
    // scene does not own them; a service removes itself before it is destroyed.
    void AddFrameService(FrameService& service);
    void RemoveFrameService(FrameService& service);
    // The first frame service of type T (e.g. the room service), or nullptr.
    template <class T>
    T* FindService() const {
        for (FrameService* s : frameServices_) {
            if (auto* t = dynamic_cast<T*>(s)) return t;
        }
        return nullptr;
    }
    // Which step of the frame is running.
    FrameStep CurrentStep() const { return step_; }
    FrameProfile& Profile() { return profile_; }

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Input& GetInput() { return input_; }
    Screen& GetScreen() { return screen_; }
    const Screen& GetScreen() const { return screen_; }
    TriggerSystem& Triggers() { return triggers_; }
    UiSystem& Ui() { return ui_; }
    const UiSystem& Ui() const { return ui_; }
    AudioSystem& Audio() { return audio_; }
    FileStore& Files() { return *files_; }
    const Settings& GetSettings() const { return settings_.Values(); }
    // The settings a player changes in the game, and who hears of the changes.
    SettingsService& UserSettings() { return settings_; }
    Preferences& Prefs() { return prefs_; }
    Log& GetLog() { return log_; }
    Random& Rng() { return random_; }
    Application& App() { return app_; }
    RenderSettings& Rendering() { return rendering_; }
    ScreenCapture& Capture() { return capture_; }
    // The platform's share sheet; nullptr where there is none.
    ShareBridge* Sharing() const { return share_.get(); }
    void SetShareBridge(std::shared_ptr<ShareBridge> bridge) { share_ = std::move(bridge); }
    RoutineScheduler& Routines() { return routines_; }

    // The managers of this scene, one slot per manager class (see InstanceSlot).
    void* InstanceAt(std::size_t slot) const {
        return slot < instances_.size() ? instances_[slot] : nullptr;
    }
    void PublishInstance(std::size_t slot, void* instance);
    // Empties the slot if it still holds `instance`.
    void RetractInstance(std::size_t slot, const void* instance);

private:
    friend class SceneObject;
    friend class Component;

    void AttachComponent(SceneObject& object, std::unique_ptr<Component> component);
    void ApplyActiveChange(SceneObject& root, bool nowActive);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void QueueFirstFrame(Behaviour& b);
    void RunFirstFrames();
    void RunTicks(bool late);
    void DeliverPosted();
    void ServiceFrameServices();
    void ProcessDestroyQueue();

    Time time_;
    Input input_;
    Screen screen_;
    std::shared_ptr<FileStore> files_;
    SettingsService settings_;
    Preferences prefs_;
    Log log_;
    Random random_;
    Application app_;
    AudioSystem audio_;
    RenderSettings rendering_;
    ScreenCapture capture_;
    std::shared_ptr<ShareBridge> share_;
    TriggerSystem triggers_;
    UiSystem ui_;
    RoutineScheduler routines_;

    std::vector<void*> instances_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // creation order
    std::vector<Handle<Behaviour>> firstFrameQueue_;
    std::vector<Handle<Component>> buildBatch_;
    std::vector<Handle<SceneObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<FrameService*> frameServices_;
    std::uint64_t nextObjectId_ = 1;
    std::uint64_t nextComponentOrder_ = 1;
    int buildDepth_ = 0;
    FrameStep step_ = FrameStep::Between;
    FrameProfile profile_;
    bool tearingDown_ = false;
};

}  // namespace korvex
