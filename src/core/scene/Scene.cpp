/*
 * Creates and destroys scene objects, calls the component hooks in a fixed order and steps the
 * scene through a frame. A new component is recorded by AttachComponent, gets its hooks at once or
 * from the outermost EndBuild, and then waits in the first-frame queue until RunFirstFrames marks
 * it started, which RunTicks requires. Destruction is split in two: Destroy sets flags and queues
 * a handle, and ProcessDestroyQueue runs the closing hooks and frees memory as the last step of
 * RunFrame. Hooks may create, switch or destroy things while a list is being walked, so queues are
 * moved out before use, handles are checked again and loops go by index.
 */
#include "core/scene/Scene.h"

#include <algorithm>
#include <chrono>

#include "core/scene/Behaviour.h"

namespace korvex {

namespace {
// Parents come before their children, and switched-off objects are included. The raw pointers hold
// only while nothing in the subtree is deleted.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.Xform().Children())
        CollectSubtree(c->Object(), out);
}

// Charges the time since the last step change to the step that was running, when profiling.
class StepClock {
public:
    // The enabled flag is read once here, so switching profiling on or off during a frame takes
    // effect with the next one.
    explicit StepClock(FrameProfile& profile) : profile_(profile.enabled ? &profile : nullptr) {
        if (profile_ != nullptr) last_ = std::chrono::steady_clock::now();
    }
    ~StepClock() {
        if (profile_ == nullptr) return;
        // Closes the last step: its time is charged before the frame is counted.
        Enter(FrameStep::Between);
        ++profile_->frames;
    }
    // The elapsed time goes to the step being left, not the one passed in. Entering Ticks at 2 ms
    // and Routines at 5 ms adds 3 ms to Ticks.
    void Enter(FrameStep step) {
        if (profile_ == nullptr) return;
        const auto now = std::chrono::steady_clock::now();
        (*profile_)[step_] += std::chrono::duration<double>(now - last_).count();
        last_ = now;
        step_ = step;
    }

private:
    FrameProfile* profile_;
    std::chrono::steady_clock::time_point last_;
    FrameStep step_ = FrameStep::Between;
};

// The root and the descendants whose own flags let them follow the root's activity.
void CollectFollowers(SceneObject& root, std::vector<Handle<SceneObject>>& out) {
    // The root is taken whatever its own flag says. A child whose own flag is off is skipped with
    // its whole subtree, because it is inactive both before and after the change.
    out.emplace_back(&root);
    for (Transform* c : root.Xform().Children()) {
        if (c->Object().ActiveSelf()) CollectFollowers(c->Object(), out);
    }
}
}  // namespace

// prefs_ is built from *files_, so files_ must stay declared before it in the class. The settings
// are copied, and a null file store is replaced so that files_ can be dereferenced without a
// check.
Scene::Scene(const SceneConfig& config)
    : files_(config.files ? config.files : std::make_shared<NoFileStore>()),
      settings_(config.settings ? *config.settings : Settings{}),
      prefs_(*files_),
      random_(config.seed) {}

Scene::~Scene() {
    RunningSceneScope running(*this);
    // From here Destroy and ApplyActiveChange return at once, so hooks that call them during
    // teardown change nothing.
    tearingDown_ = true;
    routines_.Clear();
    // Everything is dying from here on: the colliders' destruction below must not reach back
    // into behaviours that have already been switched off.
    for (auto& o : objects_) {
        o->destroyRequested_ = true;
        for (auto& c : o->components_)
            c->destroyRequested_ = true;
    }
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            if (c->enabledState_) {
                c->enabledState_ = false;
                c->OnDisable();
            }
        }
    }
    for (auto& o : objects_) {
        for (auto& c : o->components_) {
            if (c->created_) c->OnDestroy();
        }
    }
    // The raw behaviour pointers go before the objects that own them. Deleting the objects here,
    // not in member destruction, keeps this the running scene while component destructors run.
    behaviours_.clear();
    objects_.clear();
}

// The reference stays good when objects_ grows, since the vector moves only the owning pointers.
SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name), nextObjectId_++);
    SceneObject& ref = *obj;
    objects_.push_back(std::move(obj));
    if (parent != nullptr) ref.Xform().SetParent(&parent->Xform(), false);
    return ref;
}

SceneObject& Scene::Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
    // Holding the build open until the pose is set lets the hooks see the final position and
    // rotation. Inside another build, the hooks wait for the outer EndBuild.
    BeginBuild();
    SceneObject& root = CreateObject(t.name, parent);
    if (t.build) t.build(root);
    root.Xform().SetPosition(position);
    root.Xform().SetRotation(rotation);
    EndBuild();
    return root;
}

void Scene::AttachComponent(SceneObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = &object;
    c.order_ = nextComponentOrder_++;
    object.components_.push_back(std::move(component));
    // The cast is done once here; later code tests isBehaviour_ and uses a static_cast.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        c.isBehaviour_ = true;
        behaviours_.push_back(b);
    }
    if (buildDepth_ > 0) {
        c.inBuildBatch_ = true;
        buildBatch_.emplace_back(&c);
        return;
    }
    // Otherwise the component stays uncreated until ApplyActiveChange first finds its object
    // active.
    if ((object.ActiveInHierarchy() || object.createWhileInactive) && !object.destroyRequested_) {
        RunningSceneScope running(*this);
        c.created_ = true;
        c.OnCreate();
        // Activity is tested again because OnCreate may have switched the object off, or
        // createWhileInactive may have let an inactive one in.
        if (c.enabled_ && object.ActiveInHierarchy()) EnableComponent(c);
    }
}

void Scene::EndBuild() {
    // An unmatched call is ignored. With nested builds the depth goes from 2 to 1 and returns;
    // only the step from 1 to 0 goes on.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    RunningSceneScope running(*this);
    // Hooks below may open builds of their own, which then fill a fresh buildBatch_ instead of the
    // list being walked.
    auto batch = std::move(buildBatch_);
    buildBatch_.clear();
    // Cleared for the whole batch before any hook runs, so that a hook activating another object
    // of the batch is not ignored by ApplyActiveChange.
    for (auto& h : batch) {
        if (Component* c = h.Get()) c->inBuildBatch_ = false;
    }
    // All OnCreate first, so that singletons are published before anyone is enabled.
    for (auto& h : batch) {
        Component* c = h.Get();
        // An earlier OnCreate may have destroyed this component, or created it already by
        // activating its object.
        if (c == nullptr || c->created_ || c->destroyRequested_) continue;
        if (!(c->object_->ActiveInHierarchy() || c->object_->createWhileInactive) ||
            c->object_->destroyRequested_)
            continue;
        c->created_ = true;
        c->OnCreate();
    }
    for (auto& h : batch) {
        Component* c = h.Get();
        if (c == nullptr || !c->created_ || !c->enabled_ || c->enabledState_) continue;
        if (!c->object_->ActiveInHierarchy() || c->object_->destroyRequested_) continue;
        EnableComponent(*c);
    }
}

void Scene::EnableComponent(Component& c) {
    if (c.enabledState_) return;
    // Set before the hook, so a nested activation change cannot call OnEnable a second time.
    c.enabledState_ = true;
    c.OnEnable();
    if (c.isBehaviour_) {
        auto& b = static_cast<Behaviour&>(c);
        if (!b.started_) QueueFirstFrame(b);
    }
}

void Scene::DisableComponent(Component& c) {
    if (!c.enabledState_) return;
    c.enabledState_ = false;
    c.OnDisable();
}

// The flag keeps a behaviour switched on, off and on again before the next pass from being queued
// twice.
void Scene::QueueFirstFrame(Behaviour& b) {
    if (b.firstFrameQueued_) return;
    b.firstFrameQueued_ = true;
    firstFrameQueue_.emplace_back(&b);
}

// The active flag must already have its new value, since both branches test ActiveInHierarchy to
// skip objects that a hook has since switched back.
void Scene::ApplyActiveChange(SceneObject& root, bool nowActive) {
    if (tearingDown_) return;
    RunningSceneScope running(*this);
    std::vector<Handle<SceneObject>> affected;
    CollectFollowers(root, affected);
    if (nowActive) {
        for (auto& h : affected) {
            SceneObject* o = h.Get();
            if (o == nullptr || !o->ActiveInHierarchy() || o->destroyRequested_) continue;
            // The size is read on each turn because a hook may add components. The reference stays
            // valid then, as the components themselves do not move.
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.created_ || c.inBuildBatch_ || c.destroyRequested_) continue;
                c.created_ = true;
                c.OnCreate();
            }
        }
        for (auto& h : affected) {
            SceneObject* o = h.Get();
            if (o == nullptr || !o->ActiveInHierarchy() || o->destroyRequested_) continue;
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (!c.created_ || c.inBuildBatch_ || !c.enabled_ || c.destroyRequested_) continue;
                EnableComponent(c);
                if (!o->ActiveInHierarchy()) break;  // a handler switched us off again
            }
        }
    } else {
        for (auto& h : affected) {
            SceneObject* o = h.Get();
            if (o == nullptr || o->ActiveInHierarchy()) continue;
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                // Deactivating the object stops the routines here, before OnDisable;
                // DisableComponent alone does not.
                if (c.isBehaviour_) routines_.StopOwnedBy(static_cast<Behaviour*>(&c));
                DisableComponent(c);
            }
        }
    }
}

void Scene::Destroy(SceneObject* object) {
    if (object == nullptr || tearingDown_ || object->destroyRequested_) return;
    std::vector<SceneObject*> subtree;
    // The whole subtree is flagged at once, so searches and ticks skip it for the rest of the
    // frame, but only its root is queued.
    CollectSubtree(*object, subtree);
    for (SceneObject* o : subtree)
        o->destroyRequested_ = true;
    triggers_.Leaving(subtree);
    destroyQueue_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (component == nullptr || tearingDown_ || component->destroyRequested_) return;
    // The flag stops ticks and callbacks now; OnDisable and OnDestroy wait for
    // ProcessDestroyQueue.
    component->destroyRequested_ = true;
    componentDestroyQueue_.emplace_back(component);
}

SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        // Skipping objects due for destruction lets a replacement with the same name be found in
        // the same frame.
        if (o->name == name && !o->destroyRequested_ && o->ActiveInHierarchy()) return o.get();
    }
    return nullptr;
}

SceneObject* Scene::FindIncludingInactive(std::string_view name) const {
    for (const auto& o : objects_) {
        if (o->name == name && !o->destroyRequested_) return o.get();
    }
    return nullptr;
}

void Scene::Post(std::function<void()> event) {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(event));
}

void Scene::DeliverPosted() {
    std::vector<std::function<void()>> events;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        // The events run without the lock, so one may call Post without deadlock; what it posts is
        // delivered next frame.
        events.swap(posted_);
    }
    for (auto& e : events)
        e();
}

void Scene::AddFrameService(FrameService& service) {
    if (std::find(frameServices_.begin(), frameServices_.end(), &service) == frameServices_.end())
        frameServices_.push_back(&service);
}

void Scene::RemoveFrameService(FrameService& service) {
    std::erase(frameServices_, &service);
}

void Scene::ServiceFrameServices() {
    // Over a copy: a service may add or remove services (itself included) while it runs.
    const std::vector<FrameService*> services = frameServices_;
    for (FrameService* s : services) {
        // A service removed by an earlier one may already be gone, so its pointer is only
        // compared, not followed. One added during the pass waits for the next frame.
        if (std::find(frameServices_.begin(), frameServices_.end(), s) != frameServices_.end())
            s->ServiceFrame();
    }
}

void Scene::RunFirstFrames() {
    auto batch = std::move(firstFrameQueue_);
    firstFrameQueue_.clear();
    // Creation order decides, not the order of enabling: orders 7 and 3 run as 3, 7. Dead handles
    // count as 0, sort to the front and are skipped.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Handle<Behaviour>& a, const Handle<Behaviour>& b) {
                         return (a ? a->Order() : 0) < (b ? b->Order() : 0);
                     });
    for (auto& h : batch) {
        Behaviour* b = h.Get();
        if (b == nullptr) continue;
        // Cleared even if the behaviour is skipped below, so that enabling it later can queue it
        // again.
        b->firstFrameQueued_ = false;
        if (b->started_ || b->destroyRequested_ || b->Object().destroyRequested_ ||
            !b->IsActiveAndEnabled())
            continue;
        b->started_ = true;
        b->OnFirstFrame();
    }
}

void Scene::RunTicks(bool late) {
    // Index loop: behaviours created during the pass are appended and have not started yet.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        // Tested at each turn, as an earlier tick may have disabled or destroyed this one. Destroy
        // only sets flags, so the indexes do not shift during the pass.
        if (!b->started_ || !b->enabled_ || b->destroyRequested_) continue;
        SceneObject& o = b->Object();
        if (o.destroyRequested_ || !o.ActiveInHierarchy()) continue;
        if (late) {
            b->LateTick();
        } else {
            b->Tick();
        }
    }
}

void Scene::ProcessDestroyQueue() {
    // OnDisable and OnDestroy may destroy more, which lands in the emptied queues and is handled
    // by another round.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto roots = std::move(destroyQueue_);
        destroyQueue_.clear();
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();

        // Collected again rather than kept from Destroy, so children attached since then go too.
        std::vector<SceneObject*> dying;
        for (auto& h : roots) {
            if (SceneObject* o = h.Get()) CollectSubtree(*o, dying);
        }
        std::vector<Component*> dyingComponents;
        for (SceneObject* o : dying) {
            for (auto& c : o->components_)
                dyingComponents.push_back(c.get());
        }
        for (auto& h : comps) {
            if (Component* c = h.Get();
                c != nullptr && std::find(dyingComponents.begin(), dyingComponents.end(), c) ==
                                    dyingComponents.end()) {
                dyingComponents.push_back(c);
            }
        }
        // Every OnDisable in the round comes before the first OnDestroy, and both before any
        // deletion, so hooks can still reach the other dying components.
        for (Component* c : dyingComponents) {
            c->destroyRequested_ = true;
            if (c->isBehaviour_) routines_.StopOwnedBy(static_cast<Behaviour*>(c));
            DisableComponent(*c);
        }
        for (Component* c : dyingComponents) {
            if (c->created_) c->OnDestroy();
        }
        // Must come before the deletions below, which would leave dangling pointers for RunTicks.
        std::erase_if(behaviours_, [](Behaviour* b) { return b->destroyRequested_; });

        // Component-only destruction.
        for (auto& h : comps) {
            Component* c = h.Get();
            if (c == nullptr) continue;
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Objects: cut the links to survivors, then delete.
        for (SceneObject* o : dying)
            o->destroyRequested_ = true;
        // A sorted copy makes each isDying test a binary search, while dying keeps its own order.
        std::vector<SceneObject*> sorted = dying;
        std::sort(sorted.begin(), sorted.end());
        auto isDying = [&](const SceneObject* o) {
            return std::binary_search(sorted.begin(), sorted.end(), o);
        };
        for (SceneObject* o : dying) {
            Transform& t = o->Xform();
            // Links between two dying objects are left alone. The erase relies on each child being
            // listed by its parent.
            if (t.parent_ != nullptr && !isDying(&t.parent_->Object())) {
                auto& siblings = t.parent_->children_;
                siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
                t.parent_ = nullptr;
            }
            // A hook above may have attached a surviving object here; it becomes a root instead.
            // The loop uses a copy because SetParent changes children_.
            for (Transform* c : std::vector<Transform*>(t.children_)) {
                if (!isDying(&c->Object())) c->SetParent(nullptr, true);
            }
        }
        std::erase_if(objects_,
                      [&](const std::unique_ptr<SceneObject>& o) { return isDying(o.get()); });
    }
}

void Scene::PublishInstance(std::size_t slot, void* instance) {
    // Slot ids are shared by all scenes, so one may lie far past the end: slot 5 in a list of 2
    // grows it to 6, with null in the gap.
    if (slot >= instances_.size()) instances_.resize(slot + 1, nullptr);
    instances_[slot] = instance;
}

void Scene::RetractInstance(std::size_t slot, const void* instance) {
    // If A published, B took over and A is retracted later, the slot keeps B.
    if (slot < instances_.size() && instances_[slot] == instance) instances_[slot] = nullptr;
}

void Scene::RunFrame(double realDeltaTime, const FrameHooks* hooks) {
    RunningSceneScope running(*this);
    StepClock clock(profile_);
    // Runs before the time advances, so posted events and frame services still see the previous
    // frame's time.
    DeliverPosted();
    app_.DeliverPauseNotices();
    ServiceFrameServices();
    auto enter = [&](FrameStep step) { clock.Enter(step_ = step); };
    enter(FrameStep::InputAndTime);
    time_.Advance(realDeltaTime);
    // The clocks are copied from time_, so this has to follow Advance.
    audio_.SetClock(time_.unscaledTime);
    routines_.SetClock(time_.frameCount, time_.time, time_.unscaledTime);
    ui_.ProcessPointer(input_, screen_);
    enter(FrameStep::FirstFrames);
    RunFirstFrames();
    enter(FrameStep::Triggers);
    triggers_.Pass();
    // What a contact switched on ticks in this frame, whether it is its first time on or not.
    enter(FrameStep::FirstFrames);
    RunFirstFrames();
    enter(FrameStep::Ticks);
    RunTicks(false);
    enter(FrameStep::Routines);
    routines_.ResumeTimed();
    enter(FrameStep::LateTicks);
    RunTicks(true);
    enter(FrameStep::Render);
    if (hooks != nullptr && hooks->render) hooks->render();
    enter(FrameStep::EndOfFrame);
    routines_.ResumeEndOfFrame();
    capture_.WritePending(*files_);
    enter(FrameStep::Destruction);
    // Last, so that objects destroyed during the frame stay in memory through its earlier steps.
    ProcessDestroyQueue();
    step_ = FrameStep::Between;
}

}  // namespace korvex
