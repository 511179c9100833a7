#include "Engine/Platform/NativeMessages.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Ref.h"
#include "Engine/Platform/NativeMessageReceiver.h"

#include <vector>

namespace pelto {

int NativeMessages::Send(const std::string& objectName, const std::string& method,
                         const std::string& argument) {
    // Gathered first: a receiver may load scenes or destroy objects while it handles the message.
    std::vector<Ref<Component>> receivers;
    for (const auto& scene : Engine::Current().scenes().LoadedScenes()) {
        for (const auto& object : scene->objects()) {
            if (object->name != objectName || !object->activeInHierarchy() || !object->IsAlive()) {
                continue;
            }
            for (int i = 0; i < object->componentCount(); ++i) {
                Component& c = object->GetComponentAt(i);
                if (dynamic_cast<NativeMessageReceiver*>(&c)) {
                    receivers.emplace_back(&c);
                }
            }
        }
    }
    int taken = 0;
    for (const Ref<Component>& c : receivers) {
        if (auto* receiver = dynamic_cast<NativeMessageReceiver*>(c.Get())) {
            taken += receiver->OnNativeMessage(method, argument) ? 1 : 0;
        }
    }
    if (taken == 0) {
        Log::Warningf("no object \"{}\" takes the message {}", objectName, method);
    }
    return taken;
}

} // namespace pelto
