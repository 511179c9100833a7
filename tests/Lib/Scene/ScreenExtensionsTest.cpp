#include "Lib/Scene/ScreenExtensions.h"

#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class ScreenExtensionsTest : public test::EngineFixture {};

TEST_F(ScreenExtensionsTest, AScreenIsNarrowWhenTallerThan161To90InEitherOrientation) {
    struct Case {
        int width;
        int height;
        bool narrow;
    };
    for (const Case& c :
         {Case{1080, 1920, false}, Case{1080, 2160, true}, Case{1920, 1080, false}, Case{2160, 1080, true},
          Case{900, 1610, false}, Case{900, 1611, true}, Case{1125, 2436, true}, Case{750, 1334, false},
          Case{768, 1024, false}, Case{500, 500, false}}) {
        E().ScreenData().SetSize(c.width, c.height);
        EXPECT_EQ(ScreenExtensions::IsNarrowScreen(), c.narrow) << c.width << " x " << c.height;
    }
}

} // namespace
} // namespace pelto
