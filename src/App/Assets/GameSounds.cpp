#include "App/Assets/GameSounds.h"

#include "App/Assets/Synth.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Core/Log.h"
#include "Engine/Resources/Resources.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace pelto {

namespace {

using Wave = Synth::Wave;
using Env = Synth::Envelope;

// Peaks: effects leave room for a few at once; music sits under them.
constexpr float kEffectPeak = 0.6f;
constexpr float kMusicPeak = 0.45f;
constexpr float kVoicePeak = 0.6f;

// The knock-down count as a rising major scale from C5; ten is a strike chord.
std::shared_ptr<AudioClip> ScoreUp(int count) {
    static constexpr int kSteps[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};
    const float root = 72.0f + static_cast<float>(kSteps[count - 1]);
    const std::string name = "se_scoreup_" + std::to_string(count);
    if (count < 10) {
        Synth s(0.45f);
        s.Bell(0, 0.45f, Synth::MidiHz(root), 0.8f, 4.0f, 1.8f, 0.18f);
        s.Bell(0.0f, 0.45f, Synth::MidiHz(root + 12), 0.25f, 3.0f, 1.0f, 0.1f);
        s.Tone(0, 0.3f, Synth::MidiHz(root), Synth::MidiHz(root), Wave::Triangle, 0.3f, Env{0.003f, 0.12f});
        return s.Build(name, kEffectPeak);
    }
    Synth s(1.1f);
    const float chord[] = {root - 12, root - 8, root - 5, root, root + 4, root + 7};
    for (int i = 0; i < 6; ++i) {
        const float at = 0.045f * static_cast<float>(i);
        s.Bell(at, 1.1f - at, Synth::MidiHz(chord[i]), 0.5f, 3.5f, 2.0f, 0.35f);
    }
    s.Tone(0.25f, 0.85f, Synth::MidiHz(root), Synth::MidiHz(root), Wave::Triangle, 0.35f,
           Env{0.02f, 0.4f, 0.3f, 0.3f}, 6.0f, 15.0f);
    s.Noise(0, 0.5f, 0.25f, 9000, 4000, Env{0.002f, 0.12f}, 5000);
    return s.Build(name, kEffectPeak);
}

// A wooden pin knocked over: a hollow knock with a short rattle.
std::shared_ptr<AudioClip> SinglePin() {
    Synth s(0.22f);
    s.Tone(0, 0.2f, 520, 380, Wave::Sine, 0.7f, Env{0.001f, 0.035f});
    s.Tone(0, 0.15f, 1250, 1100, Wave::Sine, 0.3f, Env{0.001f, 0.018f});
    s.Noise(0, 0.08f, 0.6f, 4000, 1500, Env{0.001f, 0.015f});
    return s.Build("se_singlepin", kEffectPeak);
}

// An enemy's blow landing: a swish into a dull thump.
std::shared_ptr<AudioClip> EnemyAttack() {
    Synth s(0.32f);
    s.Noise(0, 0.12f, 0.5f, 600, 3500, Env{0.06f, 0.05f, 0.0f, 0.03f});
    s.Tone(0.1f, 0.22f, 160, 55, Wave::Sine, 0.9f, Env{0.002f, 0.07f});
    s.Noise(0.1f, 0.08f, 0.5f, 2500, 600, Env{0.001f, 0.02f});
    return s.Build("se_enemy_attack", kEffectPeak);
}

// The goal's door kicked open: a heavy wooden boom and a crack.
std::shared_ptr<AudioClip> GateKick() {
    Synth s(0.6f);
    s.Tone(0, 0.55f, 110, 42, Wave::Sine, 1.0f, Env{0.002f, 0.16f});
    s.Tone(0, 0.3f, 230, 150, Wave::Triangle, 0.35f, Env{0.001f, 0.06f});
    s.Noise(0, 0.25f, 0.7f, 3000, 400, Env{0.001f, 0.05f});
    s.Noise(0.03f, 0.4f, 0.15f, 800, 300, Env{0.01f, 0.15f});
    return s.Build("se_gate_kick", kEffectPeak);
}

// A chest opening: a creak, then a sparkle rising out of it.
std::shared_ptr<AudioClip> Chest() {
    Synth s(0.8f);
    s.Tone(0, 0.22f, 180, 260, Wave::Saw, 0.25f, Env{0.02f, 0.2f, 0.6f, 0.05f}, 28.0f, 40.0f);
    const float notes[] = {79, 84, 88, 91, 96};
    for (int i = 0; i < 5; ++i) {
        s.Bell(0.18f + 0.07f * static_cast<float>(i), 0.55f, Synth::MidiHz(notes[i]), 0.45f, 3.0f, 1.5f,
               0.2f);
    }
    return s.Build("se_chest", kEffectPeak);
}

// Coins pouring out: a run of bright pings, thinning out.
std::shared_ptr<AudioClip> CoinLong() {
    Synth s(1.0f);
    const float notes[] = {88, 91, 93, 96, 91, 95, 98, 93, 96, 100, 95, 98};
    for (int i = 0; i < 12; ++i) {
        const float at = 0.065f * static_cast<float>(i);
        s.Bell(at, 0.25f, Synth::MidiHz(notes[i]), 0.5f - 0.025f * static_cast<float>(i), 2.4f, 1.2f, 0.07f);
    }
    return s.Build("se_coin_long", kEffectPeak);
}

// Switching weapons: a quick magical sweep upwards with a shimmer on top.
std::shared_ptr<AudioClip> ChangeWeapon() {
    Synth s(0.45f);
    s.Tone(0, 0.35f, 330, 1320, Wave::Triangle, 0.5f, Env{0.01f, 0.5f, 0.5f, 0.1f}, 11.0f, 30.0f);
    s.Tone(0, 0.35f, 495, 1980, Wave::Sine, 0.25f, Env{0.01f, 0.5f, 0.5f, 0.1f});
    s.Bell(0.25f, 0.2f, 2637, 0.3f, 2.0f, 1.0f, 0.06f);
    s.Noise(0.05f, 0.3f, 0.12f, 5000, 9000, Env{0.1f, 0.2f}, 4000);
    return s.Build("se_change_weapon", kEffectPeak);
}

// A punch: short air, then a tight, low smack.
std::shared_ptr<AudioClip> PunchAttack() {
    Synth s(0.2f);
    s.Noise(0, 0.05f, 0.3f, 1000, 3000, Env{0.03f, 0.02f});
    s.Tone(0.03f, 0.17f, 190, 70, Wave::Sine, 1.0f, Env{0.001f, 0.04f});
    s.Noise(0.03f, 0.06f, 0.6f, 3500, 1200, Env{0.001f, 0.012f});
    return s.Build("se_punch_attack", kEffectPeak);
}

// A sword stroke: a fast swish and a thin metallic ring.
std::shared_ptr<AudioClip> Sword() {
    Synth s(0.4f);
    s.Noise(0, 0.2f, 0.7f, 1500, 7000, Env{0.08f, 0.05f, 0.0f, 0.05f}, 1200);
    s.Tone(0.09f, 0.3f, 2093, 2093, Wave::Sine, 0.25f, Env{0.001f, 0.09f});
    s.Tone(0.09f, 0.3f, 3310, 3310, Wave::Sine, 0.15f, Env{0.001f, 0.06f});
    return s.Build("se_sword", kEffectPeak);
}

// A hammer blow: a deep boom under a heavy clang.
std::shared_ptr<AudioClip> HammerAttack() {
    Synth s(0.65f);
    s.Tone(0, 0.6f, 95, 38, Wave::Sine, 1.0f, Env{0.002f, 0.18f});
    s.Tone(0, 0.45f, 620, 610, Wave::Sine, 0.3f, Env{0.001f, 0.12f});
    s.Tone(0, 0.45f, 1475, 1470, Wave::Sine, 0.18f, Env{0.001f, 0.08f});
    s.Noise(0, 0.2f, 0.6f, 2500, 500, Env{0.001f, 0.04f});
    return s.Build("se_hammer_attack", kEffectPeak);
}

// A blow glancing off a wall: a short, dry clank of stone and metal.
std::shared_ptr<AudioClip> Block() {
    Synth s(0.3f);
    s.Tone(0, 0.28f, 880, 860, Wave::Sine, 0.4f, Env{0.001f, 0.05f});
    s.Tone(0, 0.25f, 1318, 1300, Wave::Sine, 0.3f, Env{0.001f, 0.04f});
    s.Tone(0, 0.2f, 2489, 2460, Wave::Sine, 0.15f, Env{0.001f, 0.03f});
    s.Noise(0, 0.1f, 0.6f, 5000, 1500, Env{0.001f, 0.015f}, 600);
    return s.Build("se_block", kEffectPeak);
}

// A button press: a short, soft wooden tick.
std::shared_ptr<AudioClip> Button() {
    Synth s(0.12f);
    s.Tone(0, 0.1f, 1200, 900, Wave::Sine, 0.6f, Env{0.001f, 0.025f});
    s.Noise(0, 0.03f, 0.25f, 6000, 3000, Env{0.001f, 0.006f});
    return s.Build(GameSounds::ButtonEffect, kEffectPeak);
}

// A switch turned on: two rising blips.
std::shared_ptr<AudioClip> Toggle() {
    Synth s(0.16f);
    s.Tone(0, 0.07f, 880, 880, Wave::Triangle, 0.5f, Env{0.002f, 0.03f});
    s.Tone(0.06f, 0.09f, 1320, 1320, Wave::Triangle, 0.5f, Env{0.002f, 0.04f});
    return s.Build(GameSounds::ToggleEffect, kEffectPeak);
}

// A slider step: a tiny tick that dies at once, so a drag's many steps patter rather than pile up.
std::shared_ptr<AudioClip> SliderTick() {
    Synth s(0.11f);
    s.Tone(0, 0.1f, 2400, 2200, Wave::Sine, 0.25f, Env{0.001f, 0.008f});
    return s.Build(GameSounds::SliderEffect, kEffectPeak);
}

// Eight-beat bars as chord roots, one loop of four bars.
struct Song {
    float bpm;
    std::vector<std::vector<float>> chords; // one per bar, midi notes
    std::vector<float> melody;              // eighth notes, 0 = rest
};

float Beat(const Song& song) {
    return 60.0f / song.bpm;
}

// The snowball stage: a light, wintry tune of bells over a soft pad, in C major.
std::shared_ptr<AudioClip> SnowballTheme() {
    const Song song{120.0f,
                    {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}},
                    {72, 76, 79, 76, 84, 79, 76, 79, 74, 79, 83, 79, 86, 83, 79, 74,
                     72, 76, 81, 76, 84, 81, 76, 72, 69, 72, 77, 72, 81, 77, 74, 0}};
    const float beat = Beat(song);
    Synth s(beat * 16, true);
    for (size_t bar = 0; bar < song.chords.size(); ++bar) {
        const float at = beat * 4 * static_cast<float>(bar);
        for (float note : song.chords[bar]) {
            s.Tone(at, beat * 4, Synth::MidiHz(note), Synth::MidiHz(note), Wave::Triangle, 0.12f,
                   Env{0.08f, 0.8f, 0.55f, 0.25f}, 4.5f, 6.0f);
        }
        const float root = song.chords[bar][0] - 24;
        for (int b : {0, 2}) {
            s.Tone(at + beat * static_cast<float>(b), beat * 1.8f, Synth::MidiHz(root), Synth::MidiHz(root),
                   Wave::Triangle, 0.35f, Env{0.01f, 0.35f, 0.3f, 0.1f});
        }
        for (int b = 0; b < 4; ++b) {
            s.Noise(at + beat * (static_cast<float>(b) + 0.5f), 0.06f, 0.05f, 9000, 9000, Env{0.001f, 0.02f},
                    6000);
        }
        s.Tone(at, 0.25f, 110, 45, Wave::Sine, 0.35f, Env{0.002f, 0.07f});
        s.Tone(at + beat * 2, 0.25f, 110, 45, Wave::Sine, 0.3f, Env{0.002f, 0.07f});
    }
    for (size_t i = 0; i < song.melody.size(); ++i) {
        if (song.melody[i] > 0) {
            s.Bell(beat * 0.5f * static_cast<float>(i), beat * 1.5f, Synth::MidiHz(song.melody[i]), 0.28f,
                   3.5f, 1.6f, 0.25f);
        }
    }
    return s.Build(GameSounds::SnowballMusic, kMusicPeak);
}

// The runner stage: a driving beat under a bouncy lead, in A minor.
std::shared_ptr<AudioClip> RunnerTheme() {
    const Song song{140.0f,
                    {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}},
                    {69, 0, 72, 69, 76, 0, 74, 72, 69, 0, 72, 74, 72, 0,  69, 0,
                     67, 0, 72, 67, 76, 0, 74, 72, 71, 0, 74, 71, 79, 77, 76, 74}};
    const float beat = Beat(song);
    Synth s(beat * 16, true);
    for (size_t bar = 0; bar < song.chords.size(); ++bar) {
        const float at = beat * 4 * static_cast<float>(bar);
        const float root = song.chords[bar][0] - 24;
        for (int e = 0; e < 8; ++e) {
            const float t = at + beat * 0.5f * static_cast<float>(e);
            const float note = (e % 4 == 3) ? root + 12 : root;
            s.Tone(t, beat * 0.45f, Synth::MidiHz(note), Synth::MidiHz(note), Wave::Saw, 0.22f,
                   Env{0.004f, 0.12f, 0.2f, 0.04f});
            s.Noise(t, 0.04f, e % 2 ? 0.07f : 0.04f, 10000, 10000, Env{0.001f, 0.012f}, 7000);
        }
        for (float note : song.chords[bar]) {
            s.Tone(at, beat * 4, Synth::MidiHz(note), Synth::MidiHz(note), Wave::Triangle, 0.07f,
                   Env{0.05f, 1.0f, 0.5f, 0.2f});
        }
        for (int b = 0; b < 4; ++b) {
            const float t = at + beat * static_cast<float>(b);
            s.Tone(t, 0.22f, 130, 45, Wave::Sine, 0.6f, Env{0.002f, 0.06f});
            if (b % 2 == 1) {
                s.Noise(t, 0.16f, 0.3f, 6000, 2500, Env{0.001f, 0.05f}, 400);
                s.Tone(t, 0.1f, 220, 180, Wave::Sine, 0.2f, Env{0.001f, 0.04f});
            }
        }
    }
    for (size_t i = 0; i < song.melody.size(); ++i) {
        if (song.melody[i] > 0) {
            s.Tone(beat * 0.5f * static_cast<float>(i), beat * 0.48f, Synth::MidiHz(song.melody[i]),
                   Synth::MidiHz(song.melody[i]), Wave::Square, 0.14f, Env{0.005f, 0.15f, 0.35f, 0.05f}, 5.5f,
                   8.0f);
        }
    }
    return s.Build(GameSounds::RunnerMusic, kMusicPeak);
}

// A short cheer, "hey!": breath, then a bright vowel that opens and falls.
std::shared_ptr<AudioClip> Cheer() {
    Synth s(0.55f);
    s.Noise(0, 0.08f, 0.25f, 2500, 1800, Env{0.03f, 0.05f, 0.0f, 0.03f}, 700);
    s.Vowel(0.05f, 0.48f, 300, 230, {530, 1840, 2480}, {730, 1500, 2500}, 1.0f,
            Env{0.03f, 0.4f, 0.5f, 0.12f});
    return s.Build(GameSounds::CheerVoice, kVoicePeak);
}

std::map<std::string, std::shared_ptr<AudioClip>> Make() {
    // Writing the scores down is cheap; each clip mixes its samples when they are first needed.
    std::vector<std::pair<std::string, std::shared_ptr<AudioClip>>> made;
    for (int i = 1; i <= 10; ++i) {
        made.emplace_back("Sounds/SE/", ScoreUp(i));
    }
    for (auto* make : {SinglePin, EnemyAttack, GateKick, Chest, CoinLong, ChangeWeapon, PunchAttack, Sword,
                       HammerAttack, Block, Button, Toggle, SliderTick}) {
        made.emplace_back("Sounds/SE/", make());
    }
    made.emplace_back("Sounds/BGM/", SnowballTheme());
    made.emplace_back("Sounds/BGM/", RunnerTheme());
    made.emplace_back("Sounds/Voice/", Cheer());
    std::map<std::string, std::shared_ptr<AudioClip>> all;
    for (auto& [folder, clip] : made) {
        all[folder + clip->name()] = std::move(clip);
    }
    return all;
}

// The clips being mixed ahead of their first play; waited for at exit.
struct Preparing {
    std::mutex lock;
    std::vector<std::future<void>> work;
};

Preparing& Prepared() {
    static Preparing preparing;
    return preparing;
}

} // namespace

const std::vector<std::string>& GameSounds::EffectNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 1; i <= 10; ++i) {
            n.push_back("se_scoreup_" + std::to_string(i));
        }
        for (const char* e : {"se_singlepin", "se_enemy_attack", "se_gate_kick", "se_chest", "se_coin_long",
                              "se_change_weapon", "se_punch_attack", "se_sword", "se_hammer_attack",
                              "se_block", ButtonEffect, ToggleEffect, SliderEffect}) {
            n.emplace_back(e);
        }
        return n;
    }();
    return names;
}

const std::vector<std::string>& GameSounds::MusicNames() {
    static const std::vector<std::string> names{SnowballMusic, RunnerMusic};
    return names;
}

const std::vector<std::string>& GameSounds::VoiceNames() {
    static const std::vector<std::string> names{CheerVoice};
    return names;
}

const std::map<std::string, std::shared_ptr<AudioClip>>& GameSounds::All() {
    static const auto all = Make();
    return all;
}

void GameSounds::Prepare() {
    Preparing& p = Prepared();
    const std::lock_guard guard(p.lock);
    if (!p.work.empty()) {
        return;
    }
    // The longest first, so the side by side mixing ends as soon as it can.
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const auto& [path, clip] : All()) {
        clips.push_back(clip);
    }
    std::stable_sort(clips.begin(), clips.end(),
                     [](const auto& a, const auto& b) { return a->frames() > b->frames(); });
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    auto next = std::make_shared<std::atomic<size_t>>(0);
    auto shared = std::make_shared<const std::vector<std::shared_ptr<AudioClip>>>(std::move(clips));
    const auto mixAll = [next, shared] {
        for (size_t i = (*next)++; i < shared->size(); i = (*next)++) {
            try {
                (*shared)[i]->samples();
            } catch (const std::exception&) {
                // The first play asks again and reports it.
            }
        }
    };
    for (unsigned w = 0; w < workers; ++w) {
        try {
            p.work.push_back(std::async(std::launch::async, mixAll));
        } catch (const std::system_error& e) {
            // No thread to spare: whatever is left is mixed when first played.
            Log::Warningf("sounds: cannot mix ahead ({}); each is mixed when first played", e.what());
            break;
        }
    }
}

void GameSounds::WaitUntilPrepared() {
    Preparing& p = Prepared();
    const std::lock_guard guard(p.lock);
    for (auto& w : p.work) {
        if (w.valid()) {
            w.wait();
        }
    }
}

void GameSounds::RegisterAll() {
    for (const auto& [path, clip] : All()) {
        Resources::Register(path, clip);
    }
}

} // namespace pelto
