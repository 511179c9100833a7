// Cost of the interface per frame, headless: a scaled canvas of 200 labels (a score board: a few
// counters change every frame, the rest stay as they are), collected and laid out, then painted.
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/InterfacePainter.h"
#include "Engine/UI/InterfaceTree.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

constexpr int kLabels = 200;

struct Board {
    explicit Board(bool eventSystem) {
        Log::SetConsoleLevel(LogLevel::Warning);
        EngineOptions options;
        options.screenWidth = 540;
        options.screenHeight = 960;
        engine = std::make_unique<Engine>(options);
        ConstructionScope scope(*engine);
        if (eventSystem) {
            SceneObject::Create("EventSystem").AddComponent<EventSystem>();
        }
        SceneObject& root = SceneObject::Create("Canvas");
        root.AddComponent<Canvas>();
        root.AddComponent<CanvasScaler>();
        root.AddComponent<RectTransform>();
        for (int i = 0; i < kLabels; ++i) {
            SceneObject& o = SceneObject::Create("Label", &root.transform());
            RectTransform& rt = o.AddComponent<RectTransform>();
            rt.anchorMin = rt.anchorMax = rt.pivot = Vector2(0, 0);
            rt.anchoredPosition = Vector2(static_cast<float>(i % 4) * 180, static_cast<float>(i / 4) * 26);
            rt.sizeDelta = Vector2(180, 26);
            Text& t = o.AddComponent<Text>();
            t.fontSize = 20;
            t.alignment = i % 3 == 0 ? TextAnchor::MiddleCenter : TextAnchor::UpperLeft;
            t.text = i % 5 == 0 ? "<b>Stage</b> <color=#ffcc00>" + std::to_string(i) + "</color>"
                                : "Label number " + std::to_string(i);
            labels.push_back(&t);
        }
    }

    // Gives the first `changing` labels a new number, as counters do.
    void Change(int changing) {
        ++tick;
        for (int i = 0; i < changing && i < kLabels; ++i) {
            labels[static_cast<size_t>(i)]->text = "Coins " + std::to_string(tick * 7 + i);
        }
    }

    std::unique_ptr<Engine> engine;
    std::vector<Text*> labels;
    int tick = 0;
};

// The walk that lays the interface out and lists it in drawing order (the event system and the painter
// each make it).
void BM_InterfaceCollect(benchmark::State& state) {
    Board board(false);
    board.engine->Frame();
    size_t entries = 0;
    for (auto _ : state) {
        entries = InterfaceTree::Collect(*board.engine).size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_InterfaceCollect)->Unit(benchmark::kMicrosecond);

// Painting the whole interface (collect, lay out every label, emit glyph quads); state.range(0) labels
// change text each frame.
void BM_InterfacePaint(benchmark::State& state) {
    Board board(false);
    board.engine->Frame();
    DrawList2D list;
    PaintInterface(*board.engine, list); // the glyphs go into the atlas once
    const int changing = static_cast<int>(state.range(0));
    for (auto _ : state) {
        board.Change(changing);
        list.Clear();
        PaintInterface(*board.engine, list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["quads"] = static_cast<double>(list.quads.size());
    state.counters["changing"] = changing;
}
BENCHMARK(BM_InterfacePaint)->Arg(0)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

// A headless frame with an event system over the board, then the painting a drawn frame adds.
void BM_InterfaceFrame(benchmark::State& state) {
    Board board(true);
    board.engine->Frame();
    DrawList2D list;
    PaintInterface(*board.engine, list);
    const int changing = static_cast<int>(state.range(0));
    for (auto _ : state) {
        board.Change(changing);
        board.engine->Frame();
        list.Clear();
        PaintInterface(*board.engine, list);
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["changing"] = changing;
}
BENCHMARK(BM_InterfaceFrame)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pelto
