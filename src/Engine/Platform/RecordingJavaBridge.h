#pragma once

#include "Engine/Platform/JavaBridge.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pelto {

// A scripted Java side for tests. It answers from the values a test sets (static fields by class and
// field, method results by method name, constructors by class name), records every call and release
// in order, and keeps count of the references it handed out, so a test can check that each one came
// back exactly once. Anything not scripted throws JavaException naming it, except methods asked for
// void, which simply succeed.
class RecordingJavaBridge : public JavaBridge {
public:
    struct Record {
        enum class Kind { GetStaticField, CallStatic, Call, NewObject, Release };
        Kind kind;
        // The class name, or the label of the object called or released.
        std::string target;
        std::string member;
        std::vector<JavaValue> args;
        JavaType result = JavaType::Void;

        // One line per record: "get android.os.Build$VERSION.SDK_INT",
        // "static android.os.VibrationEffect.createOneShot(50L, -1)", "vibrator.vibrate(effect)",
        // "new some.Class()", "release vibrator". Object arguments show their labels.
        std::string text;
    };

    // A scripted object to put into a field or result. Each time it is handed out the caller gets a
    // fresh reference to it; calls on that reference are recorded under `label`.
    JavaValue DefineObject(const std::string& label);

    // Object values must come from DefineObject (or be null); anything else throws std::invalid_argument.
    void SetStaticField(const std::string& className, const std::string& field, JavaValue value);
    void SetResult(const std::string& method, JavaValue value);
    void SetConstructor(const std::string& className, JavaValue object);
    // Makes the running activity a scripted object called `label` and returns it.
    JavaValue SetActivity(const std::string& label = "activity");
    // Every later call of this method or read of this field (or construction of this class) is recorded,
    // then throws JavaException(message).
    void SetFailure(const std::string& member, std::string message);

    const std::vector<Record>& Calls() const { return calls_; }
    std::vector<std::string> Transcript() const;
    void ClearCalls() { calls_.clear(); }

    // Labels of the references handed out and not released, one entry per reference.
    std::vector<std::string> OpenReferences() const;
    // Releases of references that were already released or never handed out.
    int staleReleases() const { return staleReleases_; }

protected:
    JavaValue DoGetStaticField(const std::string& className, const std::string& field,
                               JavaType type) override;
    JavaValue DoCallStatic(const std::string& className, const std::string& method, JavaType result,
                           const std::vector<JavaValue>& args) override;
    JavaValue DoCall(JavaObject object, const std::string& method, JavaType result,
                     const std::vector<JavaValue>& args) override;
    JavaObject DoNewObject(const std::string& className, const std::vector<JavaValue>& args) override;
    void DoRelease(JavaObject object) noexcept override;

private:
    void CheckScriptable(const JavaValue& value) const;
    std::string Describe(const JavaValue& value) const;
    void Note(Record::Kind kind, std::string target, const std::string& member,
              const std::vector<JavaValue>& args, JavaType result);
    void FailIfScripted(const std::string& member) const;
    // Hands out a fresh reference for a scripted object value; other values pass unchanged.
    JavaValue HandOut(const JavaValue& value);

    std::vector<Record> calls_;
    std::map<std::pair<std::string, std::string>, JavaValue> fields_;
    std::map<std::string, JavaValue> results_;
    std::map<std::string, JavaValue> constructors_;
    std::map<std::string, std::string> failures_;

    // Scripted objects and the references to them, in one id space.
    std::map<uint64_t, std::string> defined_;
    std::map<uint64_t, std::string> openReferences_;
    uint64_t nextId_ = 1;
    int staleReleases_ = 0;
};

} // namespace pelto
