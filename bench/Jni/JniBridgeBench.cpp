#include "Engine/Platform/Backend/Jni/JavaVirtualMachine.h"
#include "Engine/Platform/Backend/Jni/JniJavaBridge.h"
#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/JavaRef.h"
#include "Lib/Device/NativeUtils.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace pelto {
namespace {

constexpr const char* Device = "org.pelto.testing.DesktopDevice";

// One VM for the process, without the JNI checks, as a phone runs.
JavaVirtualMachine& Vm() {
    static JavaVirtualMachine* vm =
        JavaVirtualMachine::Create(JavaVirtualMachine::Options{.classPath = {PELTO_JNI_CLASSPATH},
                                                               .extraOptions = {"-Xrs", "-Xmx64m"}})
            .release();
    return *vm;
}

// The game's activity running on the stand-in phone, at an API level.
class Phone {
public:
    explicit Phone(int sdkInt) : bridge_(std::make_shared<JniJavaBridge>(Vm())) {
        previous_ = JavaBridge::SetCurrent(bridge_);
        bridge_->CallStatic(Device, "reset", JavaType::Void);
        JavaRef(*bridge_, bridge_->CallStatic(Device, "launch", JavaType::Object).AsObject());
        bridge_->CallStatic(Device, "setDisplay", JavaType::Void,
                            {JavaValue::Int(1080), JavaValue::Int(2340), JavaValue::Float(2.625f)});
        bridge_->CallStatic(Device, "setSdkInt", JavaType::Void, {JavaValue::Int(sdkInt)});
    }
    ~Phone() { JavaBridge::SetCurrent(previous_); }

private:
    std::shared_ptr<JniJavaBridge> bridge_;
    std::shared_ptr<JavaBridge> previous_;
};

// What the orientation check does each frame: two fresh round trips to the activity.
void BM_ScreenSizeEachFrame(benchmark::State& state) {
    const Phone phone(29);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NativeUtils::getWidth() + NativeUtils::getHeight());
    }
}
BENCHMARK(BM_ScreenSizeEachFrame);

// One vibration: the activity, the vibrator, the API level twice, the effect, the call. The stand-in
// vibrator keeps a line per request, so the phone is reset now and then.
void BM_Vibration(benchmark::State& state) {
    const Phone phone(static_cast<int>(state.range(0)));
    int played = 0;
    for (auto _ : state) {
        NativeUtils::PlayVibrationOnceStrong();
        if (++played % 4096 == 0) {
            state.PauseTiming();
            JavaBridge::Current().CallStatic(Device, "takeVibrations", JavaType::String);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Vibration)->Arg(25)->Arg(26)->Arg(29)->ArgName("api");

} // namespace
} // namespace pelto
