#pragma once

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Animation/AnimatorStateInfo.h"
#include "Engine/Animation/StateMachineBehaviour.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelto {

class Transform;

// Plays an animator controller on its object: keeps the parameter values, runs each layer's state
// machine and writes the clips' values into the nodes and fields they name, once a frame after the
// tweens. Events of the clips are passed at their moments to every AnimationEventListener component
// of this object, enabled or not; an event none of them handles is logged as an error. A disabled animator
// (or one whose object is inactive) stands still and fires nothing; enabling it again starts the controller
// afresh (default states, default parameter values) unless keepAnimatorStateOnDisable is set.
//
// In each step a layer first advances its state (and the state it is fading into), then takes at
// most one transition. A state entered in a step plays from its start in that step, so an event at
// 0.5 s of a clip started by a trigger fires in the first frame at which 0.5 s have passed since the
// trigger was set.
class Animator final : public Behaviour {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    Animator();
    ~Animator() override;

    // The identifier of a parameter or state name (CRC-32 of its text).
    static int StringToHash(std::string_view name);

    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
    // Starts the new controller afresh; null leaves the animator idle.
    void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

    // Multiplies every state's speed.
    float speed = 1;
    UpdateMode updateMode = UpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;
    // The clips carry no root motion of their own: with this set, the states' behaviours get a
    // root-motion call in each step to move the object as they see fit.
    bool applyRootMotion = false;

    // Parameters. A name or identifier the controller does not have, or a value of the wrong kind,
    // logs a warning and changes nothing (getters then give 0 or false). Bool access also reaches
    // triggers.
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    // A trigger stays set until a transition that tests it is taken.
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    int parameterCount() const;
    // Throws std::out_of_range.
    const AnimatorControllerParameter& GetParameter(int index) const;

    // Layers; an index out of range throws std::out_of_range.
    int layerCount() const { return static_cast<int>(layers_.size()); }
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state being faded into; all zero when the layer is not in a transition.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;

    // Switches to a state (by name, or by the hash of its name or "Layer.State" path) at the next
    // step, at normalizedTime; with the default, a state already playing goes on and another one
    // starts from its beginning. layer -1 takes the first layer with such a state. An unknown state
    // logs a warning; a NaN or infinite time throws std::invalid_argument.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);

    // Starts the controller afresh and finds the animated nodes and fields again (say, after
    // adding children the clips name).
    void Rebind();

    // One step of deltaTime seconds (the frame calls it with the frame's delta).
    void Advance(float deltaTime);

    // This animator's instance of a state behaviour of type T, if its controller has one.
    template <class T>
    T* GetBehaviour() const {
        for (const auto& b : behaviours_) {
            if (auto* t = dynamic_cast<T*>(b.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (const auto& b : behaviours_) {
            if (auto* t = dynamic_cast<T*>(b.get())) {
                out.push_back(t);
            }
        }
        return out;
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        const AnimatorControllerParameter* declared;
        int hash;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playback {
        const AnimatorState* state = nullptr;
        double time = 0; // seconds along the state's timeline, loops counted
        bool started = false;
        // Normalised time before and after the last step; inclusive when the state began there.
        double fromN = 0;
        double toN = 0;
        bool inclusive = true;
    };
    struct Layer {
        Playback current;
        Playback next;
        // Left in this step: its last values are written before the new state's, so a clip that
        // ends into a state without curves still leaves its end values behind.
        Playback leaving;
        const AnimatorStateTransition* transition = nullptr; // set while fading into `next`
        double transitionTime = 0;
        float weight = 1;
        const AnimatorState* pending = nullptr; // requested by Play
        float pendingTime = 0;
    };
    struct Bound {
        bool resolved = false;
        Ref<Component> owner;
        Transform* node = nullptr;
        float* field = nullptr;
        int channel = -1;
        // Its value's place in poseSlots_, shared by every curve that drives the same value.
        int slot = -1;
    };
    struct PoseKey {
        const void* target;
        int channel;
        bool operator==(const PoseKey&) const = default;
    };
    struct PoseKeyHash {
        size_t operator()(const PoseKey& k) const noexcept {
            return std::hash<const void*>()(k.target) ^
                   (static_cast<size_t>(k.channel + 1) * 0x9e3779b97f4a7c15ull);
        }
    };
    // One animated value: the states of a layer blended into it, then the layers laid over each other.
    // The stamps tell whether this layer or this step has touched it yet, so nothing is cleared.
    struct PoseSlot {
        const Bound* bound = nullptr;
        uint64_t blendStamp = 0;
        double weightedSum = 0;
        double weightSum = 0;
        float last = 0;
        uint64_t poseStamp = 0;
        float value = 0;
    };
    struct RestEuler {
        Ref<Transform> node;
        Vector3 angles;
    };
    // A parameter name of the controller's conditions and state speeds, looked up once: `first` is the
    // first parameter with its identifier (-1 for none). Looked up again if the name is edited.
    struct ParamName {
        bool resolved = false;
        std::string name;
        int hash = 0;
        int first = -1;
    };
    struct StatePlan {
        ParamName speed;
        std::vector<std::vector<ParamName>> transitions;
    };
    // Placement values of one node, written together: Euler angles only make sense as a triple.
    struct NodeWrite {
        Transform* node;
        std::array<std::optional<float>, 9> channels;
    };

    static void StepFrame(Animator& animator);

    void Reset();
    void MakeBehaviours();
    void Validate() const;
    Param* FindParam(int hash, AnimatorControllerParameterType wanted, std::string_view shownName);
    const Param* FindParam(int hash, AnimatorControllerParameterType wanted,
                           std::string_view shownName) const;
    bool PlayFound(std::string_view stateName, int stateHash, int layer, float normalizedTime);
    Layer& LayerAt(int layer);
    const Layer& LayerAt(int layer) const;

    bool Running(uint64_t generation) const;
    bool StepLayer(int index, double delta, uint64_t generation);
    bool StartPlayback(Playback& p, int layer, uint64_t generation);
    bool ExitPlayback(const Playback& p, int layer, uint64_t generation);
    bool AdvancePlayback(Playback& p, double delta, uint64_t generation);
    bool UpdateBehaviours(const Playback& p, int layer, uint64_t generation);
    bool FireEvents(const Playback& p, double from, double to, bool inclusive, uint64_t generation);
    bool FireEvent(const AnimationEvent& e, const AnimationClip& clip, uint64_t generation);
    // The first transition of the layer that passes, with its conditions' parameter names.
    const AnimatorStateTransition* FindTransition(const Layer& layer, int index,
                                                  std::vector<ParamName>*& names) const;
    bool Passes(const AnimatorStateTransition& t, std::vector<ParamName>& names, const Playback& from) const;
    bool TakeTransition(Layer& layer, int index, const AnimatorStateTransition& t,
                        std::vector<ParamName>& names, uint64_t generation);
    float StateSpeed(const AnimatorState& state) const;
    const ParamName& Resolve(ParamName& slot, const std::string& name) const;
    // The names of a state's speed and its transitions' conditions, and of a layer's any-state transitions.
    StatePlan& PlanOf(const AnimatorState& state) const;
    std::vector<std::vector<ParamName>>& AnyStatePlan(int layer) const;
    static std::vector<ParamName>& NamesOf(std::vector<std::vector<ParamName>>& plan, size_t index,
                                           const AnimatorStateTransition& t);
    AnimatorStateInfo InfoOf(const Playback& p) const;

    void ApplyPose();
    void SampleInto(const Playback& p, double weight);
    Bound& BindingOf(std::vector<Bound>& list, const AnimationClip& clip, size_t curve);
    float ReadCurrent(const Bound& b) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Param> params_;
    std::vector<Layer> layers_;
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours_;
    std::unordered_map<const AnimatorState*, std::vector<StateMachineBehaviour*>> stateBehaviours_;
    std::unordered_map<const AnimationClip*, std::vector<Bound>> bindings_;
    std::unordered_map<const Transform*, RestEuler> restEuler_;
    uint64_t generation_ = 0;
    bool disabledSinceReset_ = false;

    // Parameter names resolved against params_, per transition and per state; emptied when params_ is
    // made again.
    mutable std::unordered_map<const AnimatorState*, StatePlan> statePlans_;
    mutable std::vector<std::vector<std::vector<ParamName>>> anyStatePlans_;
    // The plan asked for last: most steps ask about one state over and over.
    mutable const AnimatorState* lastPlanState_ = nullptr;
    mutable StatePlan* lastPlan_ = nullptr;

    // The values the bindings drive, found once per binding; and ApplyPose's lists, kept for their memory.
    std::vector<PoseSlot> poseSlots_;
    std::unordered_map<PoseKey, int, PoseKeyHash> slotOf_;
    uint64_t blendStamp_ = 0;
    uint64_t poseStamp_ = 0;
    std::vector<int> blendOrder_;
    std::vector<int> poseOrder_;
    std::vector<NodeWrite> nodeWrites_;
};

} // namespace pelto
