#pragma once

#include "Engine/Platform/JavaBridge.h"

#include <memory>

namespace pelto {

class JavaVirtualMachine;

// The Java bridge over JNI. Classes are found by the class loader of the engine's player class (an
// attached native thread would otherwise see only the system's classes); members by name and the
// Java types of the boxed arguments, so an object argument matches any parameter type it is an
// instance of. Every call runs in a local reference frame of its own, so nothing local outlives it;
// the objects it returns are global references, deleted by Release. A thread that is not attached
// to the VM is attached on its first call and detached when it ends. A Java exception is cleared
// and thrown as JavaException with the member and Java's own text of it.
//
// It also carries the player's messages to the game (PeltoPlayer.SendMessage): on the game's thread
// (the one that made the bridge, unless SetGameThread moved it) they are sent at once; from any other
// thread, such as Android's UI thread, they wait for DeliverPendingMessages, which the game's loop
// calls between frames.
class JniJavaBridge : public JavaBridge {
public:
    // Throws JavaException when the player class cannot be found.
    explicit JniJavaBridge(JavaVirtualMachine& vm);
    // Deletes the global references still held.
    ~JniJavaBridge() override;

    // Global references handed out and not yet released.
    int liveReferenceCount() const;

    // Makes the calling thread the game's: where messages are sent at once and delivered.
    void SetGameThread();
    // Sends the messages that arrived from other threads, in their order; returns how many.
    int DeliverPendingMessages();

    struct State;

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
    std::unique_ptr<State> state_;
};

} // namespace pelto
