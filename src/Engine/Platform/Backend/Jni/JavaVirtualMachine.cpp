/*
 * Starts a Java VM or wraps a running one, and remembers which, so that the destructor ends only a
 * VM started here. Create also installs PrintHook, through which the VM prints; the hook gathers
 * the text in one buffer for the whole process, and TakeOutput empties it. A mutex guards that
 * buffer, as the VM may print from its own threads.
 */
#include "Engine/Platform/Backend/Jni/JavaVirtualMachine.h"

#include "Engine/Platform/JavaException.h"

#include <fmt/format.h>
#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace pelto {

namespace {

std::mutex& OutputMutex() {
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: the VM may still print while the process exits.
std::string& Output() {
    static auto* output = new std::string;
    return *output;
}

[[maybe_unused]] jint JNICALL PrintHook(FILE* stream, const char* format, va_list args) {
    va_list copy;
    // A va_list can be walked only once, and the real vfprintf below still needs args.
    va_copy(copy, args);
    char line[1024];
    const int length = std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    if (length > 0) {
        const std::lock_guard lock(OutputMutex());
        // vsnprintf returns the length the full text would have had. A message of 3000 bytes is
        // kept as its first 1023, the last byte of line being the terminator.
        Output().append(line, std::min<size_t>(static_cast<size_t>(length), sizeof line - 1));
    }
    return std::vfprintf(stream, format, args);
}

} // namespace

std::unique_ptr<JavaVirtualMachine> JavaVirtualMachine::Create(const Options& options) {
#ifdef __ANDROID__
    // The app runs inside the system's VM; Android offers native code no way to start another.
    (void)options;
    throw JavaException("Android's own Java VM is adopted, never started");
#else
    JavaVM* existing = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&existing, 1, &count) == JNI_OK && count > 0) {
        throw JavaException("a Java VM already runs in this process, and it can hold only one");
    }
    std::vector<std::string> texts;
    if (!options.classPath.empty()) {
        std::string path = "-Djava.class.path=";
        for (size_t i = 0; i < options.classPath.size(); ++i) {
            path += (i ? ":" : "") + options.classPath[i];
        }
        texts.push_back(std::move(path));
    }
    if (options.checkJni) {
        texts.emplace_back("-Xcheck:jni");
    }
    texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());

    std::vector<JavaVMOption> vmOptions;
    // The options point into the strings, so texts must not grow or go away before
    // JNI_CreateJavaVM returns.
    for (std::string& text : texts) {
        vmOptions.push_back(JavaVMOption{text.data(), nullptr});
    }
    vmOptions.push_back(JavaVMOption{const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&PrintHook)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // A mistyped option makes the start fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        throw JavaException(fmt::format("the Java VM did not start (JNI error {})", result));
    }
    return std::unique_ptr<JavaVirtualMachine>(new JavaVirtualMachine(vm, true));
#endif
}

std::unique_ptr<JavaVirtualMachine> JavaVirtualMachine::Adopt(void* javaVm) {
    if (!javaVm) {
        throw JavaException("no Java VM to adopt");
    }
    return std::unique_ptr<JavaVirtualMachine>(new JavaVirtualMachine(javaVm, false));
}

JavaVirtualMachine::~JavaVirtualMachine() {
    if (owned_) {
        static_cast<JavaVM*>(vm_)->DestroyJavaVM();
    }
}

std::string JavaVirtualMachine::TakeOutput() {
    const std::lock_guard lock(OutputMutex());
    // Swapped under the lock, so text printed meanwhile lands in the next call's result.
    return std::exchange(Output(), std::string());
}

} // namespace pelto
