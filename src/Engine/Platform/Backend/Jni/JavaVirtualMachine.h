#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pelto {

// A Java virtual machine in this process, for the JNI bridge. On a phone the system's VM is adopted;
// on the desktop one is started. A process holds at most one: HotSpot cannot start a second, nor
// start again after one was destroyed.
class JavaVirtualMachine {
public:
    struct Options {
        // Folders or jars on the class path.
        std::vector<std::string> classPath;
        // The VM's own checks of every JNI call (-Xcheck:jni); it reports misuse on its output.
        bool checkJni = false;
        // Passed through as they are (-Xrs, -Xmx64m, -Dname=value).
        std::vector<std::string> extraOptions;
    };

    // Throws JavaException when the VM cannot start or one already runs in this process.
    static std::unique_ptr<JavaVirtualMachine> Create(const Options& options);
    // The VM handed to the native library by the system (a JavaVM*); it is not ours to destroy.
    static std::unique_ptr<JavaVirtualMachine> Adopt(void* javaVm);

    // Destroys a VM this process started (waiting for its other threads to end).
    ~JavaVirtualMachine();
    JavaVirtualMachine(const JavaVirtualMachine&) = delete;
    JavaVirtualMachine& operator=(const JavaVirtualMachine&) = delete;

    // The JavaVM*.
    void* handle() const { return vm_; }

    // What the VM itself printed since the last call (its warnings and -Xcheck:jni's reports), for
    // the VMs this process started. The VM's own output still shows it as well.
    static std::string TakeOutput();

private:
    JavaVirtualMachine(void* vm, bool owned) : vm_(vm), owned_(owned) {}

    void* vm_;
    bool owned_;
};

} // namespace pelto
