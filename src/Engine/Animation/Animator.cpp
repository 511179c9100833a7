/*
 * Runs an animation state machine over a controller's layers and writes the sampled curves to
 * transforms and component fields. Once per frame, Advance steps each layer in turn (Play
 * requests, playback time, clip events, transitions, behaviour callbacks), and ApplyPose then
 * blends the clips and writes the result. Callbacks may disable, restart or destroy the animator
 * in mid-step, so the stepping methods return false as soon as generation_ or the active state
 * shows this, and their callers unwind at once. Parameters, layers and caches hold pointers or
 * indexes tied to the current controller, so Reset rebuilds them together whenever the controller
 * changes.
 */
#include "Engine/Animation/Animator.h"

#include "Engine/Animation/AnimationEventListener.h"
#include "Engine/Core/ComponentFrameList.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Mathf.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace pelto {

namespace {

using Type = AnimatorControllerParameterType;

// Builds the lookup table for reflected CRC-32, holding the remainder of each byte value. Entry
// 128, for example, shifts right seven times to reach 1, and the eighth step then yields
// 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

const char* TypeName(Type t) {
    switch (t) {
    case Type::Float:
        return "float";
    case Type::Int:
        return "int";
    case Type::Bool:
        return "bool";
    case Type::Trigger:
        return "trigger";
    }
    return "unknown";
}

// Seconds of one pass through a state: its clip's length, or one second for a state without one.
double PassLength(const AnimatorState& s) {
    // A clip of zero length is treated like a missing one, so the result is above zero and callers
    // can divide by it.
    const float len = s.motion ? s.motion->length() : 0.0f;
    return len > 0 ? len : 1.0;
}

// The length test matters because ClipTime and FireEvents divide by the length of a looping clip.
bool Loops(const AnimatorState& s) {
    return s.motion && s.motion->loop && s.motion->length() > 0;
}

// Where on the clip a state's timeline position falls.
float ClipTime(const AnimatorState& s, double time) {
    const float len = s.motion ? s.motion->length() : 0.0f;
    if (len <= 0) {
        return 0;
    }
    if (Loops(s)) {
        // fmod keeps the sign of the time, so backward playback needs the length added. On a 2 s
        // clip, -0.5 gives -0.5 and then 1.5.
        double t = std::fmod(time, static_cast<double>(len));
        return static_cast<float>(t < 0 ? t + len : t);
    }
    // A clip that does not loop holds its first or last frame outside its own range.
    return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(len)));
}

// Whether normalised time reached `exit` within [from, to] (from excluded unless inclusive). Below
// 1 the exit point comes round on every pass.
bool ExitReached(double exit, double from, double to, bool inclusive) {
    // Backward playback never satisfies an exit time.
    if (to < from) {
        return false;
    }
    if (exit < 1) {
        // k is the first pass, from zero up, whose exit point is not before `from`. With exit 0.75
        // and a window of 1.8 to 2.8, ceil(1.05) gives pass 2, and 2.75 lies inside.
        double k = std::max(0.0, std::ceil(from - exit));
        // An exit point exactly on an excluded start belonged to the previous step, so the next
        // pass is tried instead.
        if (!inclusive && k + exit <= from) {
            k += 1;
        }
        return k + exit <= to;
    }
    // From 1 upwards the exit point is a single place on the timeline, so 2.5 is met once, halfway
    // through the third pass.
    return (inclusive ? exit >= from : exit > from) && exit <= to;
}

// Relies on the X, Y and Z angle channels having consecutive enumerator values.
bool IsEulerChannel(int channel) {
    return channel >= static_cast<int>(TransformCurveChannel::LocalEulerAnglesX) &&
           channel <= static_cast<int>(TransformCurveChannel::LocalEulerAnglesZ);
}

} // namespace

// Standard CRC-32 of the bytes, reinterpreted as int, so identifiers may be negative: "123456789"
// gives 0xCBF43926, whose top bit is set.
int Animator::StringToHash(std::string_view name) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : name) {
        c = kCrcTable[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    }
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

Animator::Animator() = default;
Animator::~Animator() = default;

// The frame list calls this once per frame, and the clock is chosen on each call, so a change of
// updateMode counts from the next step.
void Animator::StepFrame(Animator& animator) {
    animator.Advance(animator.updateMode == UpdateMode::UnscaledTime ? Time::UnscaledDeltaTime()
                                                                     : Time::DeltaTime());
}

// A Reset made while disabled clears disabledSinceReset_, so re-enabling does not reset a second
// time.
void Animator::OnEnable() {
    if (disabledSinceReset_ && !keepAnimatorStateOnDisable) {
        Reset();
    }
    disabledSinceReset_ = false;
    ComponentFrameList<Animator>::Add(*this, FramePhase::Animators, &Animator::StepFrame);
}

// Raising generation_ ends a step that is still on the call stack, even if the same callback
// enables the animator again before returning.
void Animator::OnDisable() {
    ComponentFrameList<Animator>::Remove(*this);
    disabledSinceReset_ = true;
    ++generation_;
}

// controller_ is replaced first because the three calls after it read it. Reset has to follow
// because params_ and layers_ still hold raw pointers into the previous controller.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    MakeBehaviours();
    Reset();
    Validate();
}

void Animator::Rebind() {
    Reset();
}

// behaviours_ owns the objects and stateBehaviours_ indexes them by state through raw pointers, so
// both are emptied together. Reset leaves them alone, so behaviour objects and their own data
// survive a Rebind.
void Animator::MakeBehaviours() {
    behaviours_.clear();
    stateBehaviours_.clear();
    if (!controller_) {
        return;
    }
    for (int l = 0; l < controller_->layerCount(); ++l) {
        for (const auto& state : controller_->layer(l).states()) {
            for (const auto& make : state->behaviourFactories()) {
                behaviours_.push_back(make());
                stateBehaviours_[state.get()].push_back(behaviours_.back().get());
            }
        }
    }
}

// Puts parameters and layers back to the controller's defaults without calling OnStateExit. The
// default states are only assigned here; the next step starts them and fires their enter
// callbacks.
void Animator::Reset() {
    ++generation_;
    disabledSinceReset_ = false;
    params_.clear();
    statePlans_.clear();
    anyStatePlans_.clear();
    // lastPlan_ points into statePlans_, so it must be dropped along with the map's contents.
    lastPlanState_ = nullptr;
    lastPlan_ = nullptr;
    layers_.clear();
    // Bindings and slotOf_ both store indexes into poseSlots_, so clearing one of the three
    // without the others would leave stale slot numbers.
    bindings_.clear();
    poseSlots_.clear();
    slotOf_.clear();
    restEuler_.clear();
    if (!controller_) {
        return;
    }
    for (const AnimatorControllerParameter& p : controller_->parameters()) {
        params_.push_back({&p, p.nameHash(), p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    for (int l = 0; l < controller_->layerCount(); ++l) {
        const AnimatorControllerLayer& layer = controller_->layer(l);
        Layer runtime;
        runtime.current.state = layer.defaultState();
        // Layer 0 is the base and has full weight whatever its declared default.
        runtime.weight = l == 0 ? 1.0f : layer.defaultWeight;
        layers_.push_back(runtime);
    }
}

// Names that cannot work are reported once, when the controller is set, rather than every frame.
void Animator::Validate() const {
    if (!controller_) {
        return;
    }
    // A missing name is only logged. While stepping, a condition on it fails in Passes, and a
    // speed parameter leaves the multiplier at 1.
    auto check = [&](const std::string& parameter, const char* what) {
        if (!controller_->FindParameter(std::string_view(parameter))) {
            Log::Warningf(
                "Animator on \"{}\": {} uses the parameter \"{}\", which controller \"{}\" does not have",
                name(), what, parameter, controller_->name);
        }
    };
    for (int l = 0; l < controller_->layerCount(); ++l) {
        const AnimatorControllerLayer& layer = controller_->layer(l);
        for (const auto& t : layer.anyStateTransitions()) {
            for (const auto& c : t->conditions) {
                check(c.parameter, "a transition");
            }
        }
        for (const auto& state : layer.states()) {
            if (!state->speedParameter.empty()) {
                check(state->speedParameter, "a state's speed");
            }
            for (const auto& t : state->transitions()) {
                for (const auto& c : t->conditions) {
                    check(c.parameter, "a transition");
                }
            }
        }
    }
}

// --- parameters ------------------------------------------------------------------------------------

const Animator::Param* Animator::FindParam(int hash, Type wanted, std::string_view shownName) const {
    // The search goes by hash alone; shownName serves the log messages, and the number is shown
    // when it is empty.
    if (!controller_) {
        Log::Warningf("Animator on \"{}\" has no controller to hold parameter \"{}\"", name(),
                      shownName.empty() ? std::to_string(hash) : std::string(shownName));
        return nullptr;
    }
    for (const Param& p : params_) {
        if (p.hash != hash) {
            continue;
        }
        const Type t = p.declared->type;
        // Bools and triggers share the field b and are interchangeable here, so SetBool works on a
        // trigger and SetTrigger on a bool.
        const bool boolLike =
            (wanted == Type::Bool || wanted == Type::Trigger) && (t == Type::Bool || t == Type::Trigger);
        // The first parameter with the hash decides: a type mismatch ends the search rather than
        // trying later entries.
        if (t != wanted && !boolLike) {
            Log::Warningf("Animator on \"{}\": parameter \"{}\" is a {}, not a {}", name(), p.declared->name,
                          TypeName(t), TypeName(wanted));
            return nullptr;
        }
        return &p;
    }
    if (shownName.empty()) {
        Log::Warningf("Animator on \"{}\": no parameter has the identifier {}", name(), hash);
    } else {
        Log::Warningf("Animator on \"{}\": parameter \"{}\" does not exist", name(), shownName);
    }
    return nullptr;
}

// Shares the const lookup; casting const away is valid because this overload runs on a non-const
// animator that owns params_.
Animator::Param* Animator::FindParam(int hash, Type wanted, std::string_view shownName) {
    return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(hash, wanted, shownName));
}

// An unknown name or a wrong type logs a warning and changes nothing; the other setters behave the
// same way.
void Animator::SetFloat(std::string_view n, float value) {
    if (Param* p = FindParam(StringToHash(n), Type::Float, n)) {
        p->f = value;
    }
}
void Animator::SetFloat(int id, float value) {
    if (Param* p = FindParam(id, Type::Float, {})) {
        p->f = value;
    }
}
// A failed lookup logs a warning and reads as zero, so the result alone cannot tell a missing
// parameter from one at 0.
float Animator::GetFloat(std::string_view n) const {
    const Param* p = FindParam(StringToHash(n), Type::Float, n);
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) const {
    const Param* p = FindParam(id, Type::Float, {});
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view n, int value) {
    if (Param* p = FindParam(StringToHash(n), Type::Int, n)) {
        p->i = value;
    }
}
void Animator::SetInteger(int id, int value) {
    if (Param* p = FindParam(id, Type::Int, {})) {
        p->i = value;
    }
}
int Animator::GetInteger(std::string_view n) const {
    const Param* p = FindParam(StringToHash(n), Type::Int, n);
    return p ? p->i : 0;
}
int Animator::GetInteger(int id) const {
    const Param* p = FindParam(id, Type::Int, {});
    return p ? p->i : 0;
}
// Setting a declared trigger to true this way still lets a transition consume it, since
// TakeTransition looks at the declared type.
void Animator::SetBool(std::string_view n, bool value) {
    if (Param* p = FindParam(StringToHash(n), Type::Bool, n)) {
        p->b = value;
    }
}
void Animator::SetBool(int id, bool value) {
    if (Param* p = FindParam(id, Type::Bool, {})) {
        p->b = value;
    }
}
bool Animator::GetBool(std::string_view n) const {
    const Param* p = FindParam(StringToHash(n), Type::Bool, n);
    return p && p->b;
}
bool Animator::GetBool(int id) const {
    const Param* p = FindParam(id, Type::Bool, {});
    return p && p->b;
}
// The flag stays set across frames until a transition that names it is taken or ResetTrigger
// clears it. On a parameter declared as bool, no transition clears it.
void Animator::SetTrigger(std::string_view n) {
    if (Param* p = FindParam(StringToHash(n), Type::Trigger, n)) {
        p->b = true;
    }
}
void Animator::SetTrigger(int id) {
    if (Param* p = FindParam(id, Type::Trigger, {})) {
        p->b = true;
    }
}
void Animator::ResetTrigger(std::string_view n) {
    if (Param* p = FindParam(StringToHash(n), Type::Trigger, n)) {
        p->b = false;
    }
}
void Animator::ResetTrigger(int id) {
    if (Param* p = FindParam(id, Type::Trigger, {})) {
        p->b = false;
    }
}

int Animator::parameterCount() const {
    return static_cast<int>(params_.size());
}

const AnimatorControllerParameter& Animator::GetParameter(int index) const {
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
    // caught as well.
    return *params_.at(static_cast<size_t>(index)).declared;
}

// --- layers and states -----------------------------------------------------------------------------

Animator::Layer& Animator::LayerAt(int layer) {
    // Throws for a layer index out of range, which the public layer accessors built on it pass on
    // to their callers.
    return layers_.at(static_cast<size_t>(layer));
}
const Animator::Layer& Animator::LayerAt(int layer) const {
    return layers_.at(static_cast<size_t>(layer));
}

float Animator::GetLayerWeight(int layer) const {
    return LayerAt(layer).weight;
}

// The weight is stored as given, and ApplyPose limits it to 0..1 when blending, so GetLayerWeight
// can return a value outside that range.
void Animator::SetLayerWeight(int layer, float weight) {
    LayerAt(layer).weight = layer == 0 ? 1.0f : weight;
}

// Multiplies the state's own speed by its speed parameter. Without a matching float parameter the
// multiplier is 1.
float Animator::StateSpeed(const AnimatorState& state) const {
    float multiplier = 1;
    if (!state.speedParameter.empty()) {
        // No parameter before p.first has this hash, so the loop can begin there; with no match at
        // all it begins at the end and does nothing.
        const ParamName& p = Resolve(PlanOf(state).speed, state.speedParameter);
        // The last float with the identifier counts, as when searched by it.
        for (size_t i = p.first < 0 ? params_.size() : static_cast<size_t>(p.first); i < params_.size();
             ++i) {
            if (params_[i].hash == p.hash && params_[i].declared->type == Type::Float) {
                multiplier = params_[i].f;
            }
        }
    }
    return state.speed * multiplier;
}

// Caches a name's hash and the index of the first parameter carrying it, or -1 for none, so
// conditions checked each frame need no hashing or search.
const Animator::ParamName& Animator::Resolve(ParamName& slot, const std::string& name) const {
    // params_ only changes when the slots are emptied, so only an edited name is looked up again.
    if (slot.resolved && slot.name == name) {
        return slot;
    }
    slot.resolved = true;
    slot.name = name;
    slot.hash = StringToHash(name);
    slot.first = -1;
    for (size_t i = 0; i < params_.size(); ++i) {
        if (params_[i].hash == slot.hash) {
            slot.first = static_cast<int>(i);
            break;
        }
    }
    return slot;
}

// Remembers the last state asked for, which saves a map lookup on repeated calls. This depends on
// statePlans_ keeping its entries in place as it grows.
Animator::StatePlan& Animator::PlanOf(const AnimatorState& state) const {
    if (lastPlanState_ != &state) {
        lastPlan_ = &statePlans_[&state];
        lastPlanState_ = &state;
    }
    return *lastPlan_;
}

std::vector<std::vector<Animator::ParamName>>& Animator::AnyStatePlan(int layer) const {
    if (anyStatePlans_.size() <= static_cast<size_t>(layer)) {
        anyStatePlans_.resize(static_cast<size_t>(layer) + 1);
    }
    return anyStatePlans_[static_cast<size_t>(layer)];
}

// Transitions and conditions added after the plan was made get slots of their own.
std::vector<Animator::ParamName>& Animator::NamesOf(std::vector<std::vector<ParamName>>& plan, size_t index,
                                                    const AnimatorStateTransition& t) {
    // Slots are matched to transitions by position, and growing the plan moves its entries, so do
    // not hold a returned reference across another call for the same plan.
    if (plan.size() <= index) {
        plan.resize(index + 1);
    }
    std::vector<ParamName>& names = plan[index];
    // A changed number of conditions discards the cached names; a name edited in place is noticed
    // by Resolve.
    if (names.size() != t.conditions.size()) {
        names.assign(t.conditions.size(), ParamName{});
    }
    return names;
}

AnimatorStateInfo Animator::InfoOf(const Playback& p) const {
    AnimatorStateInfo info;
    if (!p.state) {
        return info;
    }
    info.fullPathHash = p.state->fullPathHash();
    info.shortNameHash = p.state->nameHash();
    // The whole part counts finished passes: 5 s into a 2 s clip reads as 2.5.
    info.normalizedTime = static_cast<float>(p.time / PassLength(*p.state));
    info.length = p.state->motion ? p.state->motion->length() : 0.0f;
    info.speed = p.state->speed;
    // Recovers the parameter's share by division, for example 3 / 2 = 1.5, and reports 1 for a
    // state speed of zero to avoid dividing by it.
    info.speedMultiplier = p.state->speed != 0 ? StateSpeed(*p.state) / p.state->speed : 1.0f;
    info.loop = Loops(*p.state);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return InfoOf(LayerAt(layer).current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    const Layer& l = LayerAt(layer);
    return l.transition ? InfoOf(l.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return LayerAt(layer).transition != nullptr;
}

// The range is checked here, so an invalid layer returns false instead of throwing.
bool Animator::HasState(int layer, int stateHash) const {
    return controller_ && layer >= 0 && layer < controller_->layerCount() &&
           controller_->layer(layer).FindState(stateHash) != nullptr;
}

// Records a request that the layer's next step carries out, so the current state info does not
// change on return.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!PlayFound(stateName, StringToHash(stateName), layer, normalizedTime)) {
        Log::Warningf("Animator on \"{}\": no state \"{}\" to play", name(), stateName);
    }
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!PlayFound({}, stateHash, layer, normalizedTime)) {
        Log::Warningf("Animator on \"{}\": no state with the identifier {} to play", name(), stateHash);
    }
}

bool Animator::PlayFound(std::string_view stateName, int stateHash, int layer, float normalizedTime) {
    // Tested before any lookup, so an unusable time throws even when no state would match.
    if (std::isnan(normalizedTime) || normalizedTime == Mathf::Infinity) {
        throw std::invalid_argument("Animator.Play needs a finite normalised time");
    }
    if (!controller_) {
        return false;
    }
    // A negative layer searches from layer 0 upwards and the first layer that has the state takes
    // the request; other layers are untouched.
    for (int l = 0; l < controller_->layerCount(); ++l) {
        if (layer >= 0 && l != layer) {
            continue;
        }
        const AnimatorControllerLayer& declared = controller_->layer(l);
        // The name is tried first, then its hash; callers that pass only a hash leave the name
        // empty.
        const AnimatorState* s = stateName.empty() ? nullptr : declared.FindState(stateName);
        if (!s) {
            s = declared.FindState(stateHash);
        }
        if (s) {
            // A later Play on the same layer before its next step replaces this request.
            LayerAt(l).pending = s;
            LayerAt(l).pendingTime = normalizedTime;
            return true;
        }
    }
    return false;
}

// --- stepping --------------------------------------------------------------------------------------

// False once a callback has disabled, deactivated or destroyed the animator or restarted it; the
// step then stops where it is.
bool Animator::Running(uint64_t generation) const {
    // Comparing generations catches a restart, or a disable followed by an enable, which leaves
    // the other two checks true.
    return IsAlive() && generation == generation_ && isActiveAndEnabled();
}

void Animator::Advance(float deltaTime) {
    if (!controller_ || !Running(generation_)) {
        return;
    }
    const uint64_t generation = generation_;
    // A negative speed plays time backwards.
    const double delta = static_cast<double>(deltaTime) * speed;
    for (int l = 0; l < layerCount(); ++l) {
        if (!StepLayer(l, delta, generation)) {
            // The remaining layers are not stepped and no pose is written, since the state this
            // step was built on is gone.
            return;
        }
    }
    ApplyPose();
}

// Returns false when the step must stop. `layer` refers into layers_, which Reset empties, so
// after a false result nothing here may touch it again.
bool Animator::StepLayer(int index, double delta, uint64_t generation) {
    Layer& layer = layers_[static_cast<size_t>(index)];
    // `leaving` lasts for one step: it lets ApplyPose sample the state that was left during this
    // step.
    layer.leaving = {};
    bool entered = false;
    if (const AnimatorState* requested = layer.pending) {
        // Cleared before any callback runs, so a Play made from a callback is kept for the next
        // step instead of being overwritten.
        layer.pending = nullptr;
        const float at = layer.pendingTime;
        if (layer.transition) {
            // A running fade is abandoned: its target exits first, then the current state below.
            layer.transition = nullptr;
            if (!ExitPlayback(layer.next, index, generation)) {
                return false;
            }
            layer.next = {};
        }
        // Asking for the running state with kKeepTime lets it carry on undisturbed. Any other
        // request restarts playback, even of the same state.
        if (!(requested == layer.current.state && at == kKeepTime && layer.current.started)) {
            if (layer.current.started && !ExitPlayback(layer.current, index, generation)) {
                return false;
            }
            layer.current = {};
            layer.current.state = requested;
            // Converts normalised time to seconds: 0.5 on a 4 s clip starts at 2 s. With kKeepTime
            // a newly entered state starts at 0.
            layer.current.time = (at == kKeepTime ? 0.0 : static_cast<double>(at)) * PassLength(*requested);
            if (!StartPlayback(layer.current, index, generation)) {
                return false;
            }
            entered = true;
        }
    }
    if (!layer.current.state) {
        return true;
    }
    // The first step after a Reset starts the default state without advancing it, so its opening
    // frame is shown.
    if (!layer.current.started) {
        if (!StartPlayback(layer.current, index, generation)) {
            return false;
        }
    } else if (!entered) {
        // A state entered by a request in this step is not advanced either, so the pose matches
        // the requested time.
        if (!AdvancePlayback(layer.current, delta, generation)) {
            return false;
        }
        if (layer.transition) {
            if (!AdvancePlayback(layer.next, delta, generation)) {
                return false;
            }
            // The absolute value lets a fade finish when playing backwards. State speeds do not
            // affect it: with a 0.25 s duration and 0.1 s steps it ends on the third step.
            layer.transitionTime += std::abs(delta);
            if (layer.transitionTime >= layer.transition->duration) {
                layer.transition = nullptr;
                if (!ExitPlayback(layer.current, index, generation)) {
                    return false;
                }
                layer.leaving = layer.current;
                // The promoted state keeps the time window it has just advanced over, so an exit
                // time reached in this step is seen by the search below.
                layer.current = layer.next;
                layer.next = {};
            }
        }
    }
    // A running fade is not interrupted by other transitions, and at most one transition is taken
    // per layer and step, which stops instant transitions from chaining endlessly.
    if (!layer.transition) {
        std::vector<ParamName>* names = nullptr;
        if (const AnimatorStateTransition* t = FindTransition(layer, index, names)) {
            if (!TakeTransition(layer, index, *t, *names, generation)) {
                return false;
            }
        }
    }
    if (!UpdateBehaviours(layer.current, index, generation)) {
        return false;
    }
    return !layer.transition || UpdateBehaviours(layer.next, index, generation);
}

// Marks the playback started before any callback, then runs the enter callbacks followed by events
// at the starting point.
bool Animator::StartPlayback(Playback& p, int layer, uint64_t generation) {
    p.started = true;
    // The window is a single point and inclusive, so an exit time or event exactly at the start
    // still counts.
    p.fromN = p.toN = p.time / PassLength(*p.state);
    p.inclusive = true;
    if (auto it = stateBehaviours_.find(p.state); it != stateBehaviours_.end()) {
        const AnimatorStateInfo info = InfoOf(p);
        for (StateMachineBehaviour* b : it->second) {
            b->OnStateEnter(*this, info, layer);
            if (!Running(generation)) {
                return false;
            }
        }
    }
    return FireEvents(p, p.time, p.time, true, generation);
}

bool Animator::ExitPlayback(const Playback& p, int layer, uint64_t generation) {
    if (auto it = stateBehaviours_.find(p.state); it != stateBehaviours_.end()) {
        // The behaviours of the state share one snapshot, so a parameter changed by one of them
        // does not alter the info the next receives.
        const AnimatorStateInfo info = InfoOf(p);
        for (StateMachineBehaviour* b : it->second) {
            b->OnStateExit(*this, info, layer);
            if (!Running(generation)) {
                return false;
            }
        }
    }
    return true;
}

bool Animator::UpdateBehaviours(const Playback& p, int layer, uint64_t generation) {
    if (auto it = stateBehaviours_.find(p.state); it != stateBehaviours_.end()) {
        const AnimatorStateInfo info = InfoOf(p);
        const bool ik = controller_->layer(layer).iKPass;
        for (StateMachineBehaviour* b : it->second) {
            // For one behaviour the order is update, move, IK, before the next behaviour runs. The
            // state is checked after each call because any of them may stop the step.
            b->OnStateUpdate(*this, info, layer);
            if (!Running(generation)) {
                return false;
            }
            if (applyRootMotion) {
                b->OnStateMove(*this, info, layer);
                if (!Running(generation)) {
                    return false;
                }
            }
            if (ik) {
                b->OnStateIK(*this, info, layer);
                if (!Running(generation)) {
                    return false;
                }
            }
        }
    }
    return true;
}

bool Animator::AdvancePlayback(Playback& p, double delta, uint64_t generation) {
    const double before = p.time;
    // Time is not wrapped at the end of a pass. On a 2 s clip, going from 1.9 to 2.1 gives the
    // window 0.95 to 1.05, from which exit times and loop crossings are found.
    p.time += delta * StateSpeed(*p.state);
    const double pass = PassLength(*p.state);
    p.fromN = before / pass;
    p.toN = p.time / pass;
    // The start was covered by the previous step, so leaving it out keeps events and exit points
    // from counting twice.
    p.inclusive = false;
    return FireEvents(p, before, p.time, false, generation);
}

bool Animator::FireEvents(const Playback& p, double from, double to, bool inclusive, uint64_t generation) {
    const AnimationClip* clip = p.state->motion.get();
    if (!clip || clip->events().empty()) {
        return true;
    }
    const auto& events = clip->events();
    const double len = clip->length();
    // Playing backwards swaps the comparisons and walks the passes and the event list in reverse.
    const bool forward = to >= from;
    auto inRange = [&](double t) {
        if (forward) {
            return (inclusive ? t >= from : t > from) && t <= to;
        }
        return (inclusive ? t <= from : t < from) && t >= to;
    };
    // Events outside the clip are ignored; in a loop they would otherwise land in a neighbouring
    // pass.
    auto onClip = [&](const AnimationEvent& e) { return e.time >= 0 && e.time <= len; };

    if (Loops(*p.state)) {
        const double lo = std::min(from, to), hi = std::max(from, to);
        // Every pass the window touches is visited, so a long step fires an event once per pass.
        // On a 2 s clip from 1.9 to 2.1, an event at 0 is tested at 0 and at 2, and fires at 2.
        const int64_t k0 = static_cast<int64_t>(std::floor(lo / len));
        const int64_t k1 = static_cast<int64_t>(std::floor(hi / len));
        for (int64_t n = 0; n <= k1 - k0; ++n) {
            const int64_t k = forward ? k0 + n : k1 - n;
            for (size_t i = 0; i < events.size(); ++i) {
                const AnimationEvent& e = events[forward ? i : events.size() - 1 - i];
                if (onClip(e) && inRange(e.time + static_cast<double>(k) * len) &&
                    !FireEvent(e, *clip, generation)) {
                    return false;
                }
            }
        }
        return true;
    }
    // Without looping, events are compared with the raw time, so none fires again while time runs
    // on past the end.
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& e = events[forward ? i : events.size() - 1 - i];
        if (onClip(e) && inRange(e.time) && !FireEvent(e, *clip, generation)) {
            return false;
        }
    }
    return true;
}

bool Animator::FireEvent(const AnimationEvent& e, const AnimationClip& clip, uint64_t generation) {
    // An event without a function name is logged and skipped; returning true lets the step go on.
    if (e.functionName.empty()) {
        Log::Errorf("Animator on \"{}\": an event of clip \"{}\" at {} s has no function name", name(),
                    clip.name, e.time);
        return true;
    }
    // The receivers as they are now; one that a handler destroys is skipped.
    std::vector<std::pair<Ref<Component>, AnimationEventListener*>> receivers;
    SceneObject& object = gameObject();
    for (int i = 0; i < object.componentCount(); ++i) {
        Component& c = object.GetComponentAt(i);
        if (auto* listener = dynamic_cast<AnimationEventListener*>(&c); listener && c.IsAlive()) {
            receivers.emplace_back(Ref<Component>(c), listener);
        }
    }
    bool handled = false;
    for (auto& [owner, listener] : receivers) {
        if (!owner) {
            continue;
        }
        try {
            // The call stands on the left of the || so that an earlier receiver's success does not
            // short-circuit it and skip this one.
            handled = listener->ReceiveAnimationEvent(e) || handled;
        } catch (const std::exception& error) {
            // A receiver that threw did exist, so the "no receiver" error below must not be logged
            // as well.
            handled = true;
            Log::Errorf("animation event \"{}\" on \"{}\" failed: {}", e.functionName, object.name,
                        error.what());
        }
        // If a handler stops the animator, the remaining receivers do not get the event.
        if (!Running(generation)) {
            return false;
        }
    }
    if (!handled) {
        Log::Errorf("animation event \"{}\" of clip \"{}\" has no receiver on \"{}\"", e.functionName,
                    clip.name, object.name);
    }
    return true;
}

// All conditions must hold, and the exit time as well if there is one; with neither, the
// transition passes at once. Triggers are only read here, and TakeTransition clears them.
bool Animator::Passes(const AnimatorStateTransition& t, std::vector<ParamName>& names,
                      const Playback& from) const {
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const AnimatorCondition& c = t.conditions[k];
        const ParamName& name = Resolve(names[k], c.parameter);
        if (name.first < 0) {
            return false;
        }
        // The first parameter with the hash counts here, unlike in StateSpeed.
        const Param* p = &params_[static_cast<size_t>(name.first)];
        const Type type = p->declared->type;
        const bool isBool = type == Type::Bool || type == Type::Trigger;
        const double value = type == Type::Float ? p->f : type == Type::Int ? p->i : (p->b ? 1.0 : 0.0);
        bool holds = false;
        // A mode that does not fit the parameter's type fails, so NotEqual on a bool is false
        // rather than true.
        switch (c.mode) {
        case AnimatorConditionMode::If:
            holds = isBool && p->b;
            break;
        case AnimatorConditionMode::IfNot:
            holds = isBool && !p->b;
            break;
        case AnimatorConditionMode::Greater:
            holds = !isBool && value > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            holds = !isBool && value < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // For an int the threshold is truncated, so 2.7 matches the value 2. Greater and Less
            // compare with the full threshold.
            holds =
                type == Type::Int ? p->i == static_cast<int>(c.threshold) : !isBool && value == c.threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            holds =
                type == Type::Int ? p->i != static_cast<int>(c.threshold) : !isBool && value != c.threshold;
            break;
        }
        if (!holds) {
            return false;
        }
    }
    // Tests the stretch of time covered by the last step rather than the current moment, so a long
    // frame cannot jump over the exit point.
    return !t.hasExitTime || ExitReached(t.exitTime, from.fromN, from.toN, from.inclusive);
}

const AnimatorStateTransition* Animator::FindTransition(const Layer& layer, int index,
                                                        std::vector<ParamName>*& names) const {
    // Any-state transitions come before the state's own, and within a list the first that passes
    // wins, so list order is priority.
    const AnimatorControllerLayer& declared = controller_->layer(index);
    const auto& any = declared.anyStateTransitions();
    for (size_t k = 0; k < any.size(); ++k) {
        const AnimatorStateTransition& t = *any[k];
        if (!t.canTransitionToSelf && t.destinationState == layer.current.state) {
            continue;
        }
        // Hands the cached names back with the match, so TakeTransition can clear triggers without
        // looking them up again.
        names = &NamesOf(AnyStatePlan(index), k, t);
        if (Passes(t, *names, layer.current)) {
            return &t;
        }
    }
    const auto& own = layer.current.state->transitions();
    for (size_t k = 0; k < own.size(); ++k) {
        const AnimatorStateTransition& t = *own[k];
        names = &NamesOf(PlanOf(*layer.current.state).transitions, k, t);
        if (Passes(t, *names, layer.current)) {
            return &t;
        }
    }
    names = nullptr;
    return nullptr;
}

bool Animator::TakeTransition(Layer& layer, int index, const AnimatorStateTransition& t,
                              std::vector<ParamName>& names, uint64_t generation) {
    // Triggers are consumed before any callback runs, so one set again in an exit or enter
    // callback is kept for a later transition.
    for (size_t k = 0; k < t.conditions.size(); ++k) {
        const ParamName& name = Resolve(names[k], t.conditions[k].parameter);
        for (size_t i = name.first < 0 ? params_.size() : static_cast<size_t>(name.first); i < params_.size();
             ++i) {
            Param& p = params_[i];
            if (p.hash == name.hash && p.declared->type == Type::Trigger) {
                p.b = false;
            }
        }
    }
    Playback fresh;
    fresh.state = t.destinationState;
    // The offset is a fraction of the destination's pass: 0.25 into a 4 s clip starts at 1 s.
    fresh.time = static_cast<double>(t.offset) * PassLength(*fresh.state);
    // With no duration the states swap at once: the old one exits, then the new one enters, and
    // the old one is kept in `leaving` for this step's pose.
    if (t.duration <= 0) {
        if (!ExitPlayback(layer.current, index, generation)) {
            return false;
        }
        layer.leaving = layer.current;
        layer.current = fresh;
        return StartPlayback(layer.current, index, generation);
    }
    // The destination enters now and plays alongside the current state, whose exit callbacks wait
    // until StepLayer finishes the fade.
    layer.next = fresh;
    layer.transition = &t;
    layer.transitionTime = 0;
    return StartPlayback(layer.next, index, generation);
}

// --- writing the values ----------------------------------------------------------------------------

Animator::Bound& Animator::BindingOf(std::vector<Bound>& list, const AnimationClip& clip, size_t curve) {
    Bound& b = list[curve];
    // Applies only to bindings that had found a target. A path that matched nothing stays resolved
    // as empty until the bindings are cleared, so the search is not repeated each frame.
    if (b.resolved && (b.node || b.field) && !b.owner) {
        b = Bound{}; // what it pointed at was destroyed: look again
    }
    if (b.resolved) {
        return b;
    }
    b.resolved = true;
    const AnimationClip::Curve& c = clip.curves()[curve];
    Transform* node = transform().Find(c.path);
    if (!node) {
        return b;
    }
    if (c.channel) {
        b.owner = Ref<Component>(*node);
        b.node = node;
        b.channel = static_cast<int>(*c.channel);
        if (IsEulerChannel(b.channel)) {
            // The angles are recorded once per node, before animation writes to it, because angles
            // read back from a quaternion can differ from those put in. An entry whose node was
            // destroyed is replaced, as a new node may reuse the address.
            auto it = restEuler_.find(node);
            if (it == restEuler_.end() || !it->second.node) {
                restEuler_[node] = {Ref<Transform>(*node), node->localEulerAngles()};
            }
        }
    } else if (c.field) {
        AnimationClip::FieldTarget target = c.field(node->gameObject());
        if (target.component && target.value) {
            b.owner = Ref<Component>(*target.component);
            b.field = target.value;
        }
    }
    if (b.owner) {
        const PoseKey key{b.field ? static_cast<const void*>(b.field) : static_cast<const void*>(b.node),
                          b.channel};
        // Curves from different clips that drive the same target and channel get the same slot,
        // which is how their values meet for blending.
        auto [it, added] = slotOf_.try_emplace(key, static_cast<int>(poseSlots_.size()));
        if (added) {
            poseSlots_.emplace_back();
        }
        b.slot = it->second;
    }
    return b;
}

float Animator::ReadCurrent(const Bound& v) const {
    if (v.field) {
        return *v.field;
    }
    const int ch = v.channel;
    // Channel numbers index the vectors directly, so the position channels have to start at 0 and
    // run X, Y, Z.
    if (ch <= static_cast<int>(TransformCurveChannel::LocalPositionZ)) {
        return v.node->localPosition()[ch];
    }
    if (IsEulerChannel(ch)) {
        // Uses the recorded rest angles in place of the node's present rotation, for the reason
        // given in BindingOf.
        auto it = restEuler_.find(v.node);
        Vector3 e = it != restEuler_.end() ? it->second.angles : v.node->localEulerAngles();
        return e[ch - static_cast<int>(TransformCurveChannel::LocalEulerAnglesX)];
    }
    return v.node->localScale()[ch - static_cast<int>(TransformCurveChannel::LocalScaleX)];
}

void Animator::SampleInto(const Playback& p, double weight) {
    const AnimationClip* clip = p.state ? p.state->motion.get() : nullptr;
    if (!clip) {
        return;
    }
    const float at = ClipTime(*p.state, p.time);
    const auto& curves = clip->curves();
    std::vector<Bound>& list = bindings_[clip];
    // A change in the number of curves discards the clip's bindings, since they are matched to
    // curves by index.
    if (list.size() != curves.size()) {
        list.assign(curves.size(), Bound{});
    }
    for (size_t i = 0; i < curves.size(); ++i) {
        if (curves[i].curve.keys.empty()) {
            continue;
        }
        Bound& b = BindingOf(list, *clip, i);
        if (!b.owner) {
            continue;
        }
        const float value = curves[i].curve.Evaluate(at);
        // Taken after BindingOf, which may grow poseSlots_ and so invalidate an earlier reference.
        PoseSlot& entry = poseSlots_[static_cast<size_t>(b.slot)];
        // The stamp marks the first use of a slot in this layer's blend, so old sums are reset on
        // demand instead of clearing every slot.
        if (entry.blendStamp != blendStamp_) {
            entry.blendStamp = blendStamp_;
            entry.bound = &b;
            entry.weightedSum = 0;
            entry.weightSum = 0;
            blendOrder_.push_back(b.slot);
        }
        entry.weightedSum += value * weight;
        entry.weightSum += weight;
        // Kept for slots whose total weight is zero, where no average can be formed.
        entry.last = value;
    }
}

void Animator::ApplyPose() {
    ++poseStamp_;
    poseOrder_.clear();
    for (int l = 0; l < layerCount(); ++l) {
        const Layer& layer = layers_[static_cast<size_t>(l)];
        const float layerWeight = l == 0 ? 1.0f : std::clamp(layer.weight, 0.0f, 1.0f);
        if (layerWeight <= 0 || !layer.current.state) {
            continue;
        }
        // Each layer gets a fresh blend, while poseStamp_ stays the same for the whole frame and
        // shows which slots a lower layer has already filled.
        ++blendStamp_;
        blendOrder_.clear();
        double fade = 0;
        if (layer.transition) {
            // A fade 0.1 s into 0.4 s gives 0.25, so values of 10 and 20 blend to 12.5.
            fade = layer.transition->duration > 0
                       ? std::clamp(layer.transitionTime / layer.transition->duration, 0.0, 1.0)
                       : 1.0;
        }
        // Weight 0 only registers the values: where the current state animates the same slot its
        // value wins, and elsewhere the state that was left writes its final value once more.
        if (layer.leaving.state) {
            SampleInto(layer.leaving, 0);
        }
        SampleInto(layer.current, 1.0 - fade);
        if (layer.transition) {
            SampleInto(layer.next, fade);
        }
        // Dividing by the weight sum cancels the fade for a value that only one state drives: 8 at
        // weight 0.25 sums to 2 and comes back as 8.
        for (const int slot : blendOrder_) {
            PoseSlot& entry = poseSlots_[static_cast<size_t>(slot)];
            // A value only one of the two states animates is taken as it is.
            const float value =
                entry.weightSum > 0 ? static_cast<float>(entry.weightedSum / entry.weightSum) : entry.last;
            if (entry.poseStamp != poseStamp_) {
                entry.poseStamp = poseStamp_;
                // The first layer to reach a slot blends from the target's present value, which is
                // read only when the weight is partial.
                const float current = layerWeight >= 1 ? 0.0f : ReadCurrent(*entry.bound);
                entry.value = layerWeight >= 1 ? value : current + (value - current) * layerWeight;
                poseOrder_.push_back(slot);
            } else {
                // Higher layers blend over the result so far: 10 from below and 20 at weight 0.5
                // give 15.
                entry.value += (value - entry.value) * layerWeight;
            }
        }
    }

    std::vector<NodeWrite>& nodes = nodeWrites_;
    nodes.clear();
    // Gathers the channels by node, so that a node's position, rotation and scale are each set at
    // most once however many axes are animated.
    for (const int slot : poseOrder_) {
        const PoseSlot& entry = poseSlots_[static_cast<size_t>(slot)];
        const Bound& v = *entry.bound;
        if (!v.owner) {
            continue;
        }
        if (v.field) {
            // Unchanged values are not written, and the same holds for the transform setters
            // below.
            if (*v.field != entry.value) {
                *v.field = entry.value;
            }
            continue;
        }
        auto it =
            std::find_if(nodes.begin(), nodes.end(), [&](const NodeWrite& w) { return w.node == v.node; });
        if (it == nodes.end()) {
            nodes.push_back({v.node, {}});
            it = nodes.end() - 1;
        }
        it->channels[static_cast<size_t>(v.channel)] = entry.value;
    }
    for (const NodeWrite& w : nodes) {
        const auto& ch = w.channels;
        // The nine entries are position, Euler angles and scale, three each, so these fixed
        // indexes must agree with the order of TransformCurveChannel.
        if (ch[0] || ch[1] || ch[2]) {
            // Axes without a curve keep the node's present value.
            Vector3 p = w.node->localPosition();
            const Vector3 old = p;
            for (int i = 0; i < 3; ++i) {
                if (ch[static_cast<size_t>(i)]) {
                    p[i] = *ch[static_cast<size_t>(i)];
                }
            }
            if (p.x != old.x || p.y != old.y || p.z != old.z) {
                w.node->SetLocalPosition(p);
            }
        }
        if (ch[3] || ch[4] || ch[5]) {
            auto rest = restEuler_.find(w.node);
            // Axes without a curve take the rest angle; reading them from the animated rotation
            // could bring in a different but equivalent set of angles.
            Vector3 e = rest != restEuler_.end() ? rest->second.angles : w.node->localEulerAngles();
            for (int i = 0; i < 3; ++i) {
                if (ch[static_cast<size_t>(3 + i)]) {
                    e[i] = *ch[static_cast<size_t>(3 + i)];
                }
            }
            const Quaternion q = Quaternion::Euler(e);
            const Quaternion old = w.node->localRotation();
            // Compares the components exactly, so an equal rotation stored with opposite signs is
            // still written.
            if (q.x != old.x || q.y != old.y || q.z != old.z || q.w != old.w) {
                w.node->SetLocalRotation(q);
            }
        }
        if (ch[6] || ch[7] || ch[8]) {
            Vector3 s = w.node->localScale();
            const Vector3 old = s;
            for (int i = 0; i < 3; ++i) {
                if (ch[static_cast<size_t>(6 + i)]) {
                    s[i] = *ch[static_cast<size_t>(6 + i)];
                }
            }
            if (s.x != old.x || s.y != old.y || s.z != old.z) {
                w.node->SetLocalScale(s);
            }
        }
    }
}

} // namespace pelto
