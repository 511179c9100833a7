/*
 * Holds the list of drawables the renderer uses against a plain walk over all loaded scenes. The
 * registry is updated as components wake, sleep, move or die, while the walk looks everything up
 * afresh, so the two must agree in content and in order after any change. The tests go through the
 * single causes first: kinds, leaving and returning, destruction, late waking and a change of
 * scene. The last one mixes them in a long pseudo-random sequence and compares after every step.
 */
#include "Engine/Render/DrawableRegistry.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pelto {
namespace {

class DrawableRegistryTest : public test::EngineFixture {
protected:
    DrawableRegistry& Registry() { return E().render().drawables; }

    // What the renderer draws from, in its order.
    std::vector<const Behaviour*> Listed() {
        std::vector<const Behaviour*> out;
        for (const auto& e : Registry().Ordered()) {
            out.push_back(e.component);
        }
        return out;
    }

    // What a walk over every object of the loaded scenes finds taking part, in the walk's order: how
    // the renderer used to find its drawables.
    std::vector<const Behaviour*> Walked() {
        // The order is scene by scene as loaded, then object by object as the scene holds them,
        // then component by component.
        std::vector<const Behaviour*> out;
        for (const auto& scene : E().scenes().LoadedScenes()) {
            for (const auto& object : scene->objects()) {
                // Covers inactive parents too, not just the object's own switch.
                if (!object->activeInHierarchy()) {
                    continue;
                }
                for (int i = 0; i < object->componentCount(); ++i) {
                    auto* b = dynamic_cast<Behaviour*>(&object->GetComponentAt(i));
                    // A plain Renderer, a MeshFilter or a bare Behaviour passes none of the casts
                    // and so stays out, as it must in the registry.
                    if (b && b->enabled() &&
                        (dynamic_cast<MeshRenderer*>(b) || dynamic_cast<SpriteRenderer*>(b) ||
                         dynamic_cast<Camera*>(b) || dynamic_cast<Light*>(b) ||
                         dynamic_cast<ParticleSystem*>(b))) {
                        out.push_back(b);
                    }
                }
            }
        }
        return out;
    }

    MeshRenderer& MakeMesh(const std::string& name, Transform* parent = nullptr) {
        SceneObject& o = SceneObject::Create(name, parent);
        o.AddComponent<MeshFilter>();
        return o.AddComponent<MeshRenderer>();
    }
};

TEST_F(DrawableRegistryTest, EveryKindOfDrawableIsListedWithItsKindAndOtherComponentsAreNot) {
    SceneObject& o = SceneObject::Create("Everything");
    o.AddComponent<MeshFilter>();
    auto& mesh = o.AddComponent<MeshRenderer>();
    o.AddComponent<Behaviour>();
    o.AddComponent<Renderer>(); // a bare renderer has nothing to draw
    auto& sprite = o.AddComponent<SpriteRenderer>();
    auto& camera = o.AddComponent<Camera>();
    auto& light = o.AddComponent<Light>();
    auto& particles = o.AddComponent<ParticleSystem>();
    const auto& entries = Registry().Ordered();
    // An ASSERT, because the loop below indexes five entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(entries.size(), 5u);
    const std::vector<std::pair<const Behaviour*, DrawableKind>> expected{
        {&mesh, DrawableKind::Mesh},
        {&sprite, DrawableKind::Sprite},
        {&camera, DrawableKind::Camera},
        {&light, DrawableKind::Light},
        {&particles, DrawableKind::Particles}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].component, expected[i].first) << i;
        EXPECT_EQ(entries[i].kind, expected[i].second) << i;
    }
}

TEST_F(DrawableRegistryTest, ADrawableThatStopsTakingPartLeavesTheListAndComesBackInItsOwnPlace) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&, SceneObject& parent)> leave;
        std::function<void(MeshRenderer&, SceneObject& parent)> back;
    };
    const Case cases[] = {
        {"object deactivated", [](MeshRenderer& r, SceneObject&) { r.gameObject().SetActive(false); },
         [](MeshRenderer& r, SceneObject&) { r.gameObject().SetActive(true); }},
        {"parent deactivated", [](MeshRenderer&, SceneObject& p) { p.SetActive(false); },
         [](MeshRenderer&, SceneObject& p) { p.SetActive(true); }},
        {"renderer disabled", [](MeshRenderer& r, SceneObject&) { r.SetEnabled(false); },
         [](MeshRenderer& r, SceneObject&) { r.SetEnabled(true); }},
        {"moved under an inactive parent",
         [](MeshRenderer& r, SceneObject&) {
             // The new parent is inactive itself, so the renderer stops taking part although
             // neither its object nor its own switch has been touched.
             SceneObject& hidden = SceneObject::Create("Hidden");
             hidden.SetActive(false);
             r.transform().SetParent(&hidden.transform());
         },
         [](MeshRenderer& r, SceneObject& p) { r.transform().SetParent(&p.transform()); }},
    };
    for (const Case& c : cases) {
        // Starts every case with a fresh engine; drawables left from the case before would upset
        // the count of three.
        Boot(EngineOptions{});
        SceneObject& parent = SceneObject::Create("Parent");
        MakeMesh("First");
        MeshRenderer& middle = MakeMesh("Middle", &parent.transform());
        MakeMesh("Last");
        const auto before = Listed();
        ASSERT_EQ(before.size(), 3u) << c.what;
        c.leave(middle, parent);
        // Checked before any Step: the drawable has to be gone as soon as the change is made.
        EXPECT_FALSE(Registry().Contains(middle)) << c.what;
        // Middle is the second entry because it was made between First and Last, even though its
        // parent is older than both.
        EXPECT_THAT(Listed(), ::testing::ElementsAre(before[0], before[2])) << c.what;
        // Lets a frame pass while the drawable is out, so its place must outlast more than the
        // change itself.
        Step();
        c.back(middle, parent);
        EXPECT_TRUE(Registry().Contains(middle)) << c.what;
        EXPECT_EQ(Listed(), before) << c.what << ": back where it was, not at the end";
        EXPECT_EQ(Listed(), Walked()) << c.what;
    }
}

TEST_F(DrawableRegistryTest, ADestroyedDrawableLeavesTheList) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> destroy;
        // Tells whether the renderer is gone when the call returns. Destroy leaves it until the
        // end of the frame, so the count stays 2 until Step; DestroyImmediate brings it to 1
        // straight away.
        bool atOnce;
    };
    const Case cases[] = {
        {"Destroy of the object", [](MeshRenderer& r) { Destroy(r.gameObject()); }, false},
        {"Destroy of the renderer", [](MeshRenderer& r) { Destroy(r); }, false},
        {"Destroy of the parent", [](MeshRenderer& r) { Destroy(r.transform().parent()->gameObject()); },
         false},
        {"DestroyImmediate of the object", [](MeshRenderer& r) { DestroyImmediate(r.gameObject()); }, true},
        {"DestroyImmediate of the renderer", [](MeshRenderer& r) { DestroyImmediate(r); }, true},
    };
    for (const Case& c : cases) {
        Boot(EngineOptions{});
        SceneObject& parent = SceneObject::Create("Parent");
        MeshRenderer& doomed = MakeMesh("Doomed", &parent.transform());
        MeshRenderer& kept = MakeMesh("Kept");
        c.destroy(doomed);
        EXPECT_EQ(Registry().count(), c.atOnce ? 1 : 2) << c.what << ": drawn until the frame ends";
        Step();
        EXPECT_THAT(Listed(), ::testing::ElementsAre(&kept)) << c.what;
    }
}

TEST_F(DrawableRegistryTest, ManyComingAndGoingKeepTheListRightWhileNobodyReadsIt) {
    std::vector<MeshRenderer*> made;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 300; ++i) {
            made.push_back(&MakeMesh("m"));
        }
        // Removes every other renderer, starting with the oldest. The rounds leave 150 of 300, 225
        // of 450 and 262 of 525.
        for (size_t i = 0; i < made.size(); i += 2) {
            DestroyImmediate(made[i]->gameObject());
        }
        std::vector<MeshRenderer*> kept;
        for (size_t i = 1; i < made.size(); i += 2) {
            kept.push_back(made[i]);
        }
        // The destroyed entries are dangling pointers by now and must be dropped before the next
        // round walks over made again.
        made = kept;
        // Only the count is asked for inside the loop. The order is first read after all three
        // rounds, so the changes of every round have piled up by then.
        EXPECT_EQ(Registry().count(), static_cast<int>(made.size()));
    }
    // The survivors were collected in order of creation, which is also the order expected of the
    // list.
    EXPECT_EQ(Listed(), std::vector<const Behaviour*>(made.begin(), made.end()));
    EXPECT_EQ(Listed(), Walked());
}

TEST_F(DrawableRegistryTest, AComponentAddedToAnActiveObjectIsListedAtOnceAndOneBeingBuiltWhenItIsWoken) {
    SceneObject& o = SceneObject::Create("Live");
    auto& camera = o.AddComponent<Camera>();
    EXPECT_TRUE(Registry().Contains(camera));

    SceneObject& asleep = SceneObject::Create("Asleep");
    asleep.SetActive(false);
    auto& light = asleep.AddComponent<Light>();
    EXPECT_FALSE(Registry().Contains(light)) << "not until its object is active";
    asleep.SetActive(true);
    EXPECT_TRUE(Registry().Contains(light));

    Camera* built = nullptr;
    {
        // While the scope lives, new components are not woken. The pointer is declared outside so
        // that the camera can be checked again once the scope has ended.
        ConstructionScope scope(E());
        built = &SceneObject::Create("Built").AddComponent<Camera>();
        EXPECT_FALSE(Registry().Contains(*built)) << "woken when the scope ends";
    }
    EXPECT_TRUE(Registry().Contains(*built));

    // Added in front of an older drawable of the same object: still in component order.
    SceneObject& both = SceneObject::Create("Both");
    both.SetActive(false);
    auto& first = both.AddComponent<SpriteRenderer>();
    auto& second = both.AddComponent<Camera>();
    // Switched off while the object wakes, so the sprite is listed first and the camera joins
    // later through its own SetEnabled.
    second.SetEnabled(false);
    both.SetActive(true);
    second.SetEnabled(true);
    EXPECT_EQ(Listed(), Walked());
    const auto listed = Listed();
    // Compares positions in the list: the component added first must come first.
    EXPECT_LT(std::find(listed.begin(), listed.end(), &first),
              std::find(listed.begin(), listed.end(), &second));
}

TEST_F(DrawableRegistryTest, ADrawableMovedIntoAnotherSceneIsListedWhereThatScenesWalkMeetsIt) {
    E().scenes().Register("Main", [](Scene&) { SceneObject::Create("Main thing").AddComponent<Camera>(); });
    E().scenes().Register("Extra", [](Scene&) { SceneObject::Create("Extra thing").AddComponent<Light>(); });
    SceneManager::LoadScene("Main");
    Step();
    // Additive leaves the first scene loaded, so Main is scene 0 and Extra is scene 1 in the
    // checks below.
    SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    Step(2);
    ASSERT_EQ(E().scenes().LoadedScenes().size(), 2u);
    auto* light = E().FindObjectOfType<Light>();
    ASSERT_NE(light, nullptr);
    // Made in the first scene after everything else, then moved under the second scene's object.
    MeshRenderer& moved = MakeMesh("Moved");
    EXPECT_EQ(&moved.gameObject().scene(), E().scenes().LoadedScenes()[0].get());
    auto* camera = E().FindObjectOfType<Camera>();
    // The mesh is the newest of the three but stands before the light, because the scene counts
    // before the age of the object.
    EXPECT_THAT(Listed(), ::testing::ElementsAre(camera, &moved, light));
    // A new parent in another scene takes the object into that scene, so it moves behind the
    // light.
    moved.transform().SetParent(&light->transform());
    EXPECT_THAT(Listed(), ::testing::ElementsAre(camera, light, &moved));
    EXPECT_EQ(Listed(), Walked());
}

TEST_F(DrawableRegistryTest, WhateverHappensToTheScenesTheListMatchesAWalkOfThem) {
    E().scenes().Register("Extra", [](Scene&) { SceneObject::Create("Extra root"); });
    // A fixed seed makes each run take the same steps, so a failure reported after some step can
    // be repeated. Adding or removing a single draw changes everything that follows it.
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        // A linear congruential generator that relies on unsigned overflow wrapping round. Its
        // lowest bits repeat quickly, so eight are shifted out before the remainder is taken. The
        // result lies in 0 to n - 1, and n must not be zero.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    std::vector<Ref<SceneObject>> objects;
    int most = 0;
    int crossings = 0;
    auto pick = [&]() -> SceneObject* {
        // References to destroyed objects test as false and are dropped first, so the draw is
        // among living objects only. With none left the result is null, which the cases below have
        // to allow for.
        std::erase_if(objects, [](const Ref<SceneObject>& r) { return !r; });
        return objects.empty() ? nullptr : objects[next(static_cast<uint32_t>(objects.size()))].Get();
    };
    for (int step = 0; step < 600; ++step) {
        SceneObject* o = pick();
        switch (next(13)) {
        case 0:
        case 1: {
            // About half the new objects go to the top level, as does any object made while there
            // is nothing to pick.
            SceneObject* parent = next(2) ? o : nullptr;
            objects.emplace_back(&SceneObject::Create("o", parent ? &parent->transform() : nullptr));
            break;
        }
        case 2:
        case 11:
        // Three of the thirteen values add components, so that enough drawables gather for the
        // comparison to mean something.
        case 12:
            if (o) {
                switch (next(6)) {
                case 0:
                    o->AddComponent<MeshRenderer>();
                    break;
                case 1:
                    o->AddComponent<SpriteRenderer>();
                    break;
                case 2:
                    o->AddComponent<Camera>();
                    break;
                case 3:
                    o->AddComponent<Light>();
                    break;
                case 4:
                    o->AddComponent<ParticleSystem>();
                    break;
                default:
                    // Not a drawable: the list must stay as it was.
                    o->AddComponent<MeshFilter>();
                    break;
                }
            }
            break;
        case 3:
            if (o && next(2) == 0) {
                o->SetActive(!o->activeSelf());
            }
            break;
        case 4:
            if (o && o->componentCount() > 1) {
                // The index starts at 1 and leaves the first component alone: with three
                // components, 1 + next(2) gives 1 or 2. Only a Behaviour can be switched, hence
                // the cast.
                auto* b = dynamic_cast<Behaviour*>(&o->GetComponentAt(
                    1 + static_cast<int>(next(static_cast<uint32_t>(o->componentCount() - 1)))));
                if (b) {
                    b->SetEnabled(!b->enabled());
                }
            }
            break;
        case 5:
            if (SceneObject* p = pick(); o && p) {
                // One move in three goes to the top level. The second pick may well return o
                // itself.
                o->transform().SetParent(next(3) == 0 ? nullptr : &p->transform());
            }
            break;
        case 6:
            if (o && next(3) == 0) {
                // The two calls differ in when the drawables go, and the list has to follow the
                // walk in both cases.
                next(2) ? Destroy(*o) : DestroyImmediate(*o);
            }
            break;
        case 7:
            if (o && o->componentCount() > 1) {
                // Takes the component added last; the count above 1 keeps the first one from being
                // removed.
                DestroyImmediate(o->GetComponentAt(o->componentCount() - 1));
            }
            break;
        case 8:
            if (next(8) == 0) {
                SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
            }
            // Runs whether or not a load was asked for, so that pending loads and destructions get
            // their frame.
            Step();
            break;
        case 9:
            if (o) {
                // Into the last loaded scene, under its first root.
                const auto& scenes = E().scenes().LoadedScenes();
                const auto& last = scenes.back();
                // An object cannot become its own parent, so nothing is done when o is itself the
                // first object of the last scene.
                if (!last->objects().empty() && last->objects().front().get() != o) {
                    Scene* was = &o->scene();
                    o->transform().SetParent(&last->objects().front()->transform());
                    // Counts only real changes of scene. With one scene loaded, or with o already
                    // in the last one, the move stays inside it.
                    crossings += &o->scene() != was ? 1 : 0;
                }
            }
            break;
        default:
            if (o) {
                // Reached for the value 10, the only one without a label. It changes the order
                // among siblings, and the list must still match the walk.
                o->transform().SetSiblingIndex(0);
            }
            break;
        }
        // Compares order as well as content and stops at the first difference, so the step named
        // is the one that caused it.
        ASSERT_EQ(Listed(), Walked()) << "after step " << step;
        most = std::max(most, Registry().count());
    }
    // The sequence made a real scene and moved objects between scenes.
    EXPECT_GT(most, 30);
    // Guards the test against going hollow: a changed sequence with few drawables or hardly any
    // moves between scenes would pass the comparisons without trying much.
    EXPECT_GT(crossings, 5);
}

} // namespace
} // namespace pelto
