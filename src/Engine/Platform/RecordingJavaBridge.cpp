/*
 * Plays the Java side from values a test has stored and writes down what it was asked. The four
 * methods that answer note the call first, then throw if a failure is scripted, then look up the
 * answer and pass it through HandOut. HandOut swaps a defined object's id for a new reference id
 * with the same label, and DoRelease takes that reference back. Definitions and references draw on
 * one counter, so an id is never in both maps.
 */
#include "Engine/Platform/RecordingJavaBridge.h"

#include "Engine/Platform/JavaException.h"

#include <fmt/format.h>

#include <stdexcept>

namespace pelto {

// The returned id names the definition, not a reference: on a new bridge the first object gets id
// 1, and handing it out gives the caller id 2 under the same label. Calling or releasing the
// definition's own id counts as a reference that is not held.
JavaValue RecordingJavaBridge::DefineObject(const std::string& label) {
    const uint64_t id = nextId_++;
    defined_.emplace(id, label);
    return JavaValue::Object(JavaObject{id});
}

// Refuses an object whose id is not in defined_, which includes a reference that HandOut gave out.
// This check at setup is what lets HandOut use defined_.at without a miss; nulls and plain values
// need no definition.
void RecordingJavaBridge::CheckScriptable(const JavaValue& value) const {
    if (value.type() == JavaType::Object && value.AsObject() && !defined_.contains(value.AsObject().id)) {
        throw std::invalid_argument("a scripted Java object must come from DefineObject");
    }
}

void RecordingJavaBridge::SetStaticField(const std::string& className, const std::string& field,
                                         JavaValue value) {
    CheckScriptable(value);
    fields_.insert_or_assign({className, field}, std::move(value));
}

// Keyed by method name alone, so one entry answers static and instance calls of that name on any
// class, and a later value replaces the earlier one.
void RecordingJavaBridge::SetResult(const std::string& method, JavaValue value) {
    CheckScriptable(value);
    results_.insert_or_assign(method, std::move(value));
}

void RecordingJavaBridge::SetConstructor(const std::string& className, JavaValue object) {
    // Null is refused here because CheckScriptable lets it through, as fields and results may hold
    // it.
    if (object.type() != JavaType::Object || !object.AsObject()) {
        throw std::invalid_argument("a scripted constructor must give an object");
    }
    CheckScriptable(object);
    constructors_.insert_or_assign(className, std::move(object));
}

JavaValue RecordingJavaBridge::SetActivity(const std::string& label) {
    JavaValue activity = DefineObject(label);
    SetStaticField(PlayerClass, ActivityField, activity);
    return activity;
}

void RecordingJavaBridge::SetFailure(const std::string& member, std::string message) {
    failures_.insert_or_assign(member, std::move(message));
}

std::vector<std::string> RecordingJavaBridge::Transcript() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const Record& r : calls_) {
        out.push_back(r.text);
    }
    return out;
}

std::vector<std::string> RecordingJavaBridge::OpenReferences() const {
    std::vector<std::string> out;
    for (const auto& [id, label] : openReferences_) {
        out.push_back(label);
    }
    return out;
}

// Looks for a held reference first and a definition second. An id in neither, such as one already
// released, falls back to the value's own text, as do null and plain values.
std::string RecordingJavaBridge::Describe(const JavaValue& value) const {
    if (value.type() == JavaType::Object && value.AsObject()) {
        const uint64_t id = value.AsObject().id;
        if (auto it = openReferences_.find(id); it != openReferences_.end()) {
            return it->second;
        }
        if (auto it = defined_.find(id); it != defined_.end()) {
            return it->second;
        }
    }
    return value.ToString();
}

void RecordingJavaBridge::Note(Record::Kind kind, std::string target, const std::string& member,
                               const std::vector<JavaValue>& args, JavaType result) {
    // Arguments are described at the time of the call, since a label can no longer be found once
    // its reference is released.
    std::string list;
    for (size_t i = 0; i < args.size(); ++i) {
        list += (i ? ", " : "") + Describe(args[i]);
    }
    std::string text;
    switch (kind) {
    case Record::Kind::GetStaticField:
        text = fmt::format("get {}.{}", target, member);
        break;
    case Record::Kind::CallStatic:
        text = fmt::format("static {}.{}({})", target, member, list);
        break;
    case Record::Kind::Call:
        text = fmt::format("{}.{}({})", target, member, list);
        break;
    case Record::Kind::NewObject:
        text = fmt::format("new {}({})", target, list);
        break;
    case Record::Kind::Release:
        text = "release " + target;
        break;
    }
    calls_.push_back(Record{kind, std::move(target), member, args, result, std::move(text)});
}

// Called after Note, so a scripted failure still shows in the transcript. The name is all that is
// matched: a failure for one method name hits each class that has it.
void RecordingJavaBridge::FailIfScripted(const std::string& member) const {
    if (auto it = failures_.find(member); it != failures_.end()) {
        throw JavaException(it->second);
    }
}

JavaValue RecordingJavaBridge::HandOut(const JavaValue& value) {
    if (value.type() != JavaType::Object || !value.AsObject()) {
        return value;
    }
    // A new id per hand-out lets two references to one object be released separately, and makes a
    // second release of either show up as stale.
    const uint64_t id = nextId_++;
    openReferences_.emplace(id, defined_.at(value.AsObject().id));
    return JavaValue::Object(JavaObject{id});
}

JavaValue RecordingJavaBridge::DoGetStaticField(const std::string& className, const std::string& field,
                                                JavaType type) {
    Note(Record::Kind::GetStaticField, className, field, {}, type);
    FailIfScripted(field);
    const auto it = fields_.find({className, field});
    if (it == fields_.end()) {
        throw JavaException(fmt::format("no scripted Java field {}.{}", className, field));
    }
    return HandOut(it->second);
}

JavaValue RecordingJavaBridge::DoCallStatic(const std::string& className, const std::string& method,
                                            JavaType result, const std::vector<JavaValue>& args) {
    Note(Record::Kind::CallStatic, className, method, args, result);
    FailIfScripted(method);
    // A scripted result wins even for a call that asked for void; the plain void answer comes when
    // nothing is scripted for the name.
    if (auto it = results_.find(method); it != results_.end()) {
        return HandOut(it->second);
    }
    if (result == JavaType::Void) {
        return JavaValue::Void();
    }
    throw JavaException(fmt::format("no scripted result for {}.{}", className, method));
}

JavaValue RecordingJavaBridge::DoCall(JavaObject object, const std::string& method, JavaType result,
                                      const std::vector<JavaValue>& args) {
    const auto target = openReferences_.find(object.id);
    Note(Record::Kind::Call,
         target != openReferences_.end() ? target->second : JavaValue::Object(object).ToString(), method,
         args, result);
    if (target == openReferences_.end()) {
        throw JavaException(
            fmt::format("{} called on a reference that is not held (#{})", method, object.id));
    }
    FailIfScripted(method);
    if (auto it = results_.find(method); it != results_.end()) {
        return HandOut(it->second);
    }
    if (result == JavaType::Void) {
        return JavaValue::Void();
    }
    throw JavaException(fmt::format("no scripted result for {}.{}", target->second, method));
}

JavaObject RecordingJavaBridge::DoNewObject(const std::string& className,
                                            const std::vector<JavaValue>& args) {
    Note(Record::Kind::NewObject, className, "<init>", args, JavaType::Object);
    FailIfScripted(className);
    const auto it = constructors_.find(className);
    if (it == constructors_.end()) {
        throw JavaException(fmt::format("no scripted constructor of {}", className));
    }
    return HandOut(it->second).AsObject();
}

// Must not throw, so a stale release is counted and noted instead of being reported to the caller.
void RecordingJavaBridge::DoRelease(JavaObject object) noexcept {
    const auto it = openReferences_.find(object.id);
    if (it == openReferences_.end()) {
        ++staleReleases_;
        Note(Record::Kind::Release, JavaValue::Object(object).ToString(), "", {}, JavaType::Void);
        return;
    }
    // Noted before the erase, which destroys the label.
    Note(Record::Kind::Release, it->second, "", {}, JavaType::Void);
    openReferences_.erase(it);
}

} // namespace pelto
