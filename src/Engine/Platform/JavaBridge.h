#pragma once

#include "Engine/Platform/JavaObject.h"
#include "Engine/Platform/JavaValue.h"

#include <memory>
#include <string>
#include <vector>

namespace pelto {

// The way into the Java side: reads static fields and calls members of a class by name or of an
// object, with boxed arguments, and checks that the result has the Java type the caller asked for.
// Failures throw JavaException. Every non-null object a call returns is a reference the caller owns
// and must give back through Release (JavaRef does it on every path). Main thread only.
class JavaBridge {
public:
    // The engine's Android player class and its static field holding the running activity.
    static constexpr const char* PlayerClass = "org.pelto.engine.PeltoPlayer";
    static constexpr const char* ActivityField = "currentActivity";

    virtual ~JavaBridge();

    JavaValue GetStaticField(const std::string& className, const std::string& field, JavaType type);
    JavaValue CallStatic(const std::string& className, const std::string& method, JavaType result,
                         const std::vector<JavaValue>& args = {});
    // Throws JavaException for a null object, as Java would.
    JavaValue Call(JavaObject object, const std::string& method, JavaType result,
                   const std::vector<JavaValue>& args = {});
    JavaObject NewObject(const std::string& className, const std::vector<JavaValue>& args = {});
    // The running activity, read from the player class's static field on every call (it changes when
    // the activity is recreated). A new reference each time.
    JavaObject GetActivity();
    // Null is ignored.
    void Release(JavaObject object) noexcept;

    // The bridge the game's calls go through; the desktop stand-in unless one was set.
    static JavaBridge& Current();
    // Makes `bridge` current (null brings back a fresh desktop stand-in) and returns the one before.
    static std::shared_ptr<JavaBridge> SetCurrent(std::shared_ptr<JavaBridge> bridge);

protected:
    virtual JavaValue DoGetStaticField(const std::string& className, const std::string& field,
                                       JavaType type) = 0;
    virtual JavaValue DoCallStatic(const std::string& className, const std::string& method, JavaType result,
                                   const std::vector<JavaValue>& args) = 0;
    virtual JavaValue DoCall(JavaObject object, const std::string& method, JavaType result,
                             const std::vector<JavaValue>& args) = 0;
    virtual JavaObject DoNewObject(const std::string& className, const std::vector<JavaValue>& args) = 0;
    virtual void DoRelease(JavaObject object) noexcept = 0;

private:
    JavaValue Checked(JavaValue value, JavaType expected, const std::string& member);
};

} // namespace pelto
