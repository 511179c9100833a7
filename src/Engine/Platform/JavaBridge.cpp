#include "Engine/Platform/JavaBridge.h"

#include "Engine/Platform/DesktopJavaBridge.h"
#include "Engine/Platform/JavaException.h"

#include <fmt/format.h>

#include <utility>

namespace pelto {

namespace {
std::shared_ptr<JavaBridge>& CurrentSlot() {
    static std::shared_ptr<JavaBridge> current = std::make_shared<DesktopJavaBridge>();
    return current;
}
} // namespace

JavaBridge::~JavaBridge() = default;

JavaValue JavaBridge::Checked(JavaValue value, JavaType expected, const std::string& member) {
    if (value.type() == expected) {
        return value;
    }
    // A reference of the wrong kind would otherwise leak: nobody else will see it.
    if (value.type() == JavaType::Object) {
        Release(value.AsObject());
    }
    throw JavaException(fmt::format("{} gave a Java {}, asked for {}", member, JavaTypeName(value.type()),
                                    JavaTypeName(expected)));
}

JavaValue JavaBridge::GetStaticField(const std::string& className, const std::string& field, JavaType type) {
    if (type == JavaType::Void) {
        throw JavaException(fmt::format("{}.{}: a field cannot be read as void", className, field));
    }
    return Checked(DoGetStaticField(className, field, type), type, className + "." + field);
}

JavaValue JavaBridge::CallStatic(const std::string& className, const std::string& method, JavaType result,
                                 const std::vector<JavaValue>& args) {
    return Checked(DoCallStatic(className, method, result, args), result, className + "." + method);
}

JavaValue JavaBridge::Call(JavaObject object, const std::string& method, JavaType result,
                           const std::vector<JavaValue>& args) {
    if (!object) {
        throw JavaException(fmt::format("{} called on a null object", method));
    }
    return Checked(DoCall(object, method, result, args), result, method);
}

JavaObject JavaBridge::NewObject(const std::string& className, const std::vector<JavaValue>& args) {
    const JavaObject object = DoNewObject(className, args);
    if (!object) {
        throw JavaException(fmt::format("new {} gave no object", className));
    }
    return object;
}

JavaObject JavaBridge::GetActivity() {
    return GetStaticField(PlayerClass, ActivityField, JavaType::Object).AsObject();
}

void JavaBridge::Release(JavaObject object) noexcept {
    if (object) {
        DoRelease(object);
    }
}

JavaBridge& JavaBridge::Current() {
    return *CurrentSlot();
}

std::shared_ptr<JavaBridge> JavaBridge::SetCurrent(std::shared_ptr<JavaBridge> bridge) {
    if (!bridge) {
        bridge = std::make_shared<DesktopJavaBridge>();
    }
    return std::exchange(CurrentSlot(), std::move(bridge));
}

} // namespace pelto
