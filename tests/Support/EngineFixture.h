#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace pelto::test {

// Boots a headless engine stepped at a fixed frame time (1/60 s unless a test says otherwise), so a
// test can say "after 0.35 s" exactly.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { Boot(EngineOptions{}); }
    void TearDown() override { engine.reset(); }

    void Boot(EngineOptions options) {
        engine.reset();
        engine = std::make_unique<Engine>(options);
    }

    void Step(int frames = 1) { engine->RunFrames(frames); }

    // Steps whole frames until at least `seconds` of frame time have passed.
    void StepSeconds(double seconds) {
        int frames = static_cast<int>(std::ceil(seconds / engine->options().fixedFrameSeconds - 1e-9));
        Step(frames);
    }

    Engine& E() { return *engine; }

    LogCapture log;
    std::unique_ptr<Engine> engine;
};

} // namespace pelto::test
