/*
 * Sends messages by object name and method name and checks who hears them and how many receivers
 * Send reports. The Listener component stores the arguments it accepts and can destroy its own
 * object from inside the handler, which lets the second test change the scene while a message is
 * being delivered.
 */
#include "Engine/Platform/NativeMessages.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/NativeMessageReceiver.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

class Listener : public Behaviour, public NativeMessageReceiver {
public:
    std::vector<std::string> heard;
    bool OnNativeMessage(const std::string& method, const std::string& argument) override {
        // Refusing by returning false keeps the receiver out of Send's count, so "Unknown" gives 0
        // although two listeners are asked.
        if (method != "OnResult") {
            return false;
        }
        heard.push_back(argument);
        if (argument == "leave") {
            Destroy(gameObject());
        }
        return true;
    }
};

class NativeMessagesTest : public test::EngineFixture {};

TEST_F(NativeMessagesTest, AMessageReachesTheReceiversOnActiveObjectsOfThatNameOnly) {
    auto& target = SceneObject::Create("Share").AddComponent<Listener>();
    auto& second = SceneObject::Create("Share").AddComponent<Listener>();
    auto& other = SceneObject::Create("Other").AddComponent<Listener>();
    // Shares the name but is inactive, so the expected count is 2, not 3.
    SceneObject& hidden = SceneObject::Create("Share");
    auto& inactive = hidden.AddComponent<Listener>();
    hidden.SetActive(false);

    struct Case {
        const char* object;
        const char* method;
        int taken;
    };
    for (const Case& c :
         {Case{"Share", "OnResult", 2}, Case{"Share", "Unknown", 0}, Case{"Nobody", "OnResult", 0}}) {
        EXPECT_EQ(NativeMessages::Send(c.object, c.method, "0"), c.taken) << c.object << "." << c.method;
    }
    EXPECT_EQ(target.heard, std::vector<std::string>{"0"});
    EXPECT_EQ(second.heard, std::vector<std::string>{"0"});
    EXPECT_TRUE(other.heard.empty());
    EXPECT_TRUE(inactive.heard.empty());
    EXPECT_TRUE(log.Contains("no object \"Nobody\" takes the message OnResult"));
}

TEST_F(NativeMessagesTest, AReceiverMayDestroyItsObjectWhileHandlingTheMessage) {
    SceneObject::Create("Share").AddComponent<Listener>();
    EXPECT_EQ(NativeMessages::Send("Share", "OnResult", "leave"), 1);
    // Destroy takes effect during the step. Afterwards no object is called "Share", and the same
    // message finds no taker.
    Step();
    EXPECT_EQ(NativeMessages::Send("Share", "OnResult", "again"), 0);
}

} // namespace
} // namespace pelto
