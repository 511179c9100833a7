/*
 * Runs the built game as a child process and judges it from outside, by its exit code, the
 * messages on stderr, the JSON summary on the last line of stdout and the screenshot it saves. One
 * launcher gives the game a virtual X server and the other strips the display variables from its
 * environment. A saved PNG is decoded and sampled by region, and a colour predicate gives the
 * share of pixels that look like sky, snow or a known interface colour. Tests keep each run's
 * saves and pictures in temporary folders, and skip where the machine has no xvfb-run or cannot
 * draw offscreen.
 */
#include "Engine/Render/Texture2D.h"
#include "Support/Process.h"
#include "Support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pelto {
namespace {

using test::LastLine;
using test::RunProcess;

const char* const XvfbRun = "/usr/bin/xvfb-run";

// Runs the game under a fresh X server of its own (xvfb-run picks a free display number).
test::ProcessResult RunInWindow(std::vector<std::string> args) {
    // These go in front because xvfb-run reads its own options up to the program's name, and all
    // that follows the name reaches the game. The server's settings stay one string, since -s
    // takes a single argument.
    args.insert(args.begin(), {"-a", "-s", "-screen 0 1280x1024x24", PELTO_BINARY});
    return RunProcess(XvfbRun, args);
}

// Runs the game with no display at all, whatever the caller's session has.
test::ProcessResult RunWithoutDisplay(std::vector<std::string> args) {
    // Each -u removes one variable from the child's environment only, so the test process keeps
    // its own. The caller's arguments must come after the binary, or env would read them as its
    // own.
    args.insert(args.begin(),
                {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", PELTO_BINARY});
    return RunProcess("/usr/bin/env", args);
}

// A part of a picture in fractions of its width and height, measured from the top-left.
struct Region {
    float x0, y0, x1, y1;
};

class Picture {
public:
    explicit Picture(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        texture_ = Texture2D::DecodePNG(bytes);
    }
    int width() const { return texture_->width(); }
    int height() const { return texture_->height(); }

    // The share of the region's pixels that `match` accepts.
    double Share(Region r, const std::function<bool(const Color&)>& match) const {
        const int w = width(), h = height();
        // The bounds are cut down to whole pixels and the far edge is left out. For the strip {0,
        // 0, 1, 0.04} of a 360x640 picture, 25.6 becomes 25, so y runs over 0 to 24 and x over 0
        // to 359.
        const int x0 = static_cast<int>(r.x0 * w), x1 = static_cast<int>(r.x1 * w);
        const int y0 = static_cast<int>(r.y0 * h), y1 = static_cast<int>(r.y1 * h);
        int hits = 0, all = 0;
        // Every second pixel of every second row is enough for a share and costs a quarter of the
        // reads. The strip above gives 13 rows of 180 samples, 2340 in all.
        for (int y = y0; y < y1; y += 2) {
            for (int x = x0; x < x1; x += 2) {
                ++all;
                // Texture rows count from the bottom.
                hits += match(texture_->GetPixel(x, h - 1 - y)) ? 1 : 0;
            }
        }
        // A region too small to hold a pixel counts as no match, so it fails a positive minimum
        // instead of dividing by zero.
        return all ? static_cast<double>(hits) / all : 0;
    }

private:
    std::shared_ptr<Texture2D> texture_;
};

bool Sky(const Color& c) {
    // Blue must lead red clearly, which keeps white and grey out however bright they are.
    return c.b > 0.75f && c.b > c.r + 0.15f && c.g > c.r;
}
bool Snow(const Color& c) {
    // The darkest channel sets the brightness, and blue may fall at most 0.03 below red, so shaded
    // bluish snow passes while cream such as (0.95, 0.95, 0.85) does not. A pale blue such as
    // (0.7, 0.8, 0.9) passes both this and the sky test, so the two are not exclusive.
    return std::min({c.r, c.g, c.b}) > 0.68f && c.b >= c.r - 0.03f;
}
// Within a tolerance of a colour the scene code sets (lighting and blending move it a little).
std::function<bool(const Color&)> Near(Color want, float tolerance = 0.12f) {
    // Both values are captured by copy, because the returned function is stored in a check and
    // called long after the arguments are gone.
    return [want, tolerance](const Color& c) {
        return std::abs(c.r - want.r) < tolerance && std::abs(c.g - want.g) < tolerance &&
               std::abs(c.b - want.b) < tolerance;
    };
}

struct Check {
    const char* what;
    Region region;
    std::function<bool(const Color&)> match;
    double least; // the share of the region that must match
};

// One run of the game: the arguments added to the shared ones, the state its summary must report,
// and what its final picture must show.
struct Moment {
    const char* name;
    std::vector<std::string> args;
    const char* state;
    std::vector<Check> checks;
};

bool HaveXvfb() {
    return std::filesystem::exists(XvfbRun);
}

// The colours of the interface as the scene builds it.
const Color CurrentNode(1, 0.72f, 0.15f);
// The fill and the next button have the same colour, so only the region and the moment of the run
// tell them apart.
const Color ProgressFill(0.3f, 0.62f, 0.95f);
const Color NextButton(0.3f, 0.62f, 0.95f);

TEST(WindowRunTest, TheBotPlaysTheStageInAWindowAndThePicturesShowTheTitleTheRunAndTheResult) {
    if (!HaveXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    }
    const Region top{0, 0, 1, 0.04f};
    const Region lowerMiddle{0.2f, 0.75f, 0.8f, 0.95f};
    // The bot ends the run a second after the result, so a large frame count means "to the end".
    const std::vector<Moment> moments = {
        // Past the scene's fade-in (two covered frames, then half a second).
        {"title",
         {"--frames", "45"},
         "Title",
         {{"sky at the top", top, Sky, 0.6},
          {"snow over the lower middle", lowerMiddle, Snow, 0.6},
          {"the current stage's node in the top third", {0, 0.05f, 1, 0.33f}, Near(CurrentNode), 0.005}}},
        {"mid-run",
         {"--bot", "--frames", "500"},
         "Running",
         {{"sky at the top", top, Sky, 0.6},
          {"snow over the lower middle", lowerMiddle, Snow, 0.5},
          {"the progress bar's fill near the top", {0, 0.05f, 1, 0.2f}, Near(ProgressFill), 0.01}}},
        {"result",
         {"--bot", "--frames", "100000"},
         "Result",
         {{"sky at the top", top, Sky, 0.6},
          {"snow over the lower middle", lowerMiddle, Snow, 0.5},
          {"the next button below the middle", {0.2f, 0.5f, 0.8f, 0.8f}, Near(NextButton), 0.1}}},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        // A new folder for each moment, so that progress saved by one run cannot change the stage
        // the next one starts on.
        test::TempDir data;
        const std::filesystem::path png = data.path() / (std::string(m.name) + ".png");
        // Smaller than the default, so it draws faster, with the same portrait layout.
        std::vector<std::string> args{"--summary", "--size", "360x640", "--fixed-dt", "0.0166666667"};
        args.insert(args.end(), {"--data-dir", data.path().string(), "--screenshot", png.string()});
        args.insert(args.end(), m.args.begin(), m.args.end());
        const test::ProcessResult r = RunInWindow(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The exit code cannot tell this, since the game also succeeds when it finds no display
        // and falls back to headless play.
        EXPECT_NE(r.err.find("window 360x640 on "), std::string::npos) << "a real window, not headless\n"
                                                                       << r.err;
        const nlohmann::json summary = nlohmann::json::parse(LastLine(r.out));
        EXPECT_EQ(summary["state"], m.state);

        const Picture picture(png);
        ASSERT_EQ(picture.width(), 360);
        ASSERT_EQ(picture.height(), 640);
        // The minimums fit the size of the thing looked for. The node's region covers rows 32 to
        // 210, which is 90 sampled rows of 180, or 16200 samples, so 0.005 asks for 81 matching
        // ones.
        for (const Check& c : m.checks) {
            const double share = picture.Share(c.region, c.match);
            EXPECT_GE(share, c.least) << c.what;
        }
        if (std::string(m.state) == "Result") {
            EXPECT_EQ(summary["stageAfter"], 2);
            // The window played the very run a headless one plays (only the clock on the wall differs).
            test::TempDir headlessData;
            // The headless run needs no --fixed-dt, as its frames already last a sixtieth of a
            // second, the length given to the window. It must take a screenshot too, because the
            // picture's extra frame is counted in the summary.
            const test::ProcessResult h =
                RunProcess(PELTO_BINARY, {"--headless", "--bot", "--summary", "--size", "360x640", "--frames",
                                          "100000", "--screenshot", (headlessData.path() / "h.png").string(),
                                          "--data-dir", headlessData.path().string()});
            ASSERT_EQ(h.exitCode, 0) << h.err;
            nlohmann::json headless = nlohmann::json::parse(LastLine(h.out));
            nlohmann::json windowed = summary;
            headless.erase("wallSeconds");
            windowed.erase("wallSeconds");
            // Whole objects are compared, so a field added to the summary must also agree between
            // the two runs unless it is erased above like the wall time.
            EXPECT_EQ(windowed, headless);
        }
    }
}

TEST(WindowRunTest, AWindowRunsOnTheWallClockUnlessAFrameLengthIsGiven) {
    if (!HaveXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs it)";
    }
    test::TempDir data;
    const test::ProcessResult wall =
        RunInWindow({"--frames", "40", "--summary", "--data-dir", data.path().string()});
    ASSERT_EQ(wall.exitCode, 0) << wall.err;
    const nlohmann::json w = nlohmann::json::parse(LastLine(wall.out));
    // The allowance is a fixed 0.05 s plus a fifth of the measured time, so a run of 1 s may
    // differ by 0.25 s. Startup and slow frames make an exact match impossible.
    EXPECT_NEAR(w["simSeconds"].get<double>(), w["wallSeconds"].get<double>(),
                0.05 + 0.2 * w["wallSeconds"].get<double>());

    const test::ProcessResult fixed = RunInWindow(
        {"--frames", "40", "--fixed-dt", "0.02", "--summary", "--data-dir", data.path().string()});
    ASSERT_EQ(fixed.exitCode, 0) << fixed.err;
    // 40 frames of 0.02 s make 0.8 s, however long the run really took.
    EXPECT_DOUBLE_EQ(nlohmann::json::parse(LastLine(fixed.out))["simSeconds"].get<double>(), 0.8);
}

TEST(WindowRunTest, WithoutADisplayTheGameSaysSoOnceAndPlaysHeadless) {
    test::TempDir data;
    const test::ProcessResult r =
        RunWithoutDisplay({"--frames", "30", "--summary", "--data-dir", data.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    size_t said = 0;
    // Counts the occurrences by searching again from one character past the last hit, so a message
    // repeated on each frame would show up as more than one.
    for (size_t at = r.err.find("no window"); at != std::string::npos; at = r.err.find("no window", at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, 1u) << r.err;
    EXPECT_EQ(r.err.find("error"), std::string::npos) << "nothing else complains\n" << r.err;
    const nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
    EXPECT_EQ(s["frames"], 30);
    // 30 frames at a sixtieth of a second each.
    EXPECT_DOUBLE_EQ(s["simSeconds"].get<double>(), 0.5) << "headless frames have a fixed length";
}

// Headless screenshots draw offscreen: no X server needed.
TEST(WindowRunTest, AHeadlessScreenshotIsTheFrameAfterTheLastAtTheAskedSize) {
    test::TempDir data;
    // The test does not create "sub", so the picture can only appear there if the run makes the
    // folder itself.
    const std::filesystem::path png = data.path() / "sub" / "shot.png";
    const test::ProcessResult r =
        RunWithoutDisplay({"--headless", "--frames", "45", "--size", "300x500", "--screenshot", png.string(),
                           "--summary", "--data-dir", data.path().string()});
    // Only this message together with exit code 1 means that the machine cannot draw. Any other
    // failure goes on to the assertion below.
    if (r.exitCode == 1 && r.err.find("cannot draw the screenshot") != std::string::npos) {
        GTEST_SKIP() << "no offscreen GL here: " << r.err;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
    EXPECT_EQ(s["frames"], 46) << "the picture's frame is counted";
    EXPECT_EQ(s["state"], "Title");
    const Picture picture(png);
    EXPECT_EQ(picture.width(), 300);
    EXPECT_EQ(picture.height(), 500);
    EXPECT_GE(picture.Share({0, 0, 1, 0.04f}, Sky), 0.6);
    EXPECT_GE(picture.Share({0.2f, 0.75f, 0.8f, 0.95f}, Snow), 0.6);
}

// The scene opens covered by its fade and uncovers over half a second.
TEST(WindowRunTest, TheSceneOpensCoveredAndFadesIn) {
    struct Case {
        const char* frames;
        double leastCovered; // share of near-black pixels at least
        double mostCovered;  // and at most
    };
    // With one frame asked for, the picture is the second frame, still fully covered. After 45
    // frames, 0.75 s have passed, more than the two covered frames and the half second of fading.
    const Case cases[] = {{"1", 0.95, 1.0}, {"45", 0.0, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        test::TempDir data;
        const std::filesystem::path png = data.path() / "shot.png";
        const test::ProcessResult r =
            RunWithoutDisplay({"--headless", "--frames", c.frames, "--size", "300x500", "--screenshot",
                               png.string(), "--data-dir", data.path().string()});
        if (r.exitCode == 1 && r.err.find("cannot draw the screenshot") != std::string::npos) {
            GTEST_SKIP() << "no offscreen GL here: " << r.err;
        }
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Picture picture(png);
        // Near black means each channel below 0.12. Dark parts of the scene itself count as well,
        // which is why the uncovered case allows up to 5 percent.
        const double covered = picture.Share({0, 0, 1, 1}, Near(Color(0, 0, 0)));
        EXPECT_GE(covered, c.leastCovered);
        EXPECT_LE(covered, c.mostCovered);
    }
}

TEST(WindowRunTest, AScreenshotThatCannotBeWrittenFailsTheRunAndSaysWhere) {
    test::TempDir data;
    // A regular file used as the parent folder in the first target, so no picture can be created
    // beneath it.
    const std::filesystem::path file = data.path() / "a-file";
    { std::ofstream(file) << "x"; }
    // A folder of the picture's name: the write fails and its old time must not pass for a new picture.
    const std::filesystem::path folder = data.path() / "taken.png";
    std::filesystem::create_directory(folder);
    std::filesystem::last_write_time(folder,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    for (const std::filesystem::path& target : {file / "shot.png", folder}) {
        SCOPED_TRACE(target.string());
        const test::ProcessResult r =
            RunWithoutDisplay({"--headless", "--frames", "2", "--screenshot", target.string(), "--data-dir",
                               data.path().string()});
        if (r.exitCode == 1 && r.err.find("cannot draw the screenshot") != std::string::npos) {
            GTEST_SKIP() << "no offscreen GL here: " << r.err;
        }
        EXPECT_EQ(r.exitCode, 1) << r.err;
        // The path is matched with its quotes, so the message must name the exact target that was
        // asked for.
        EXPECT_NE(r.err.find("could not be written to '" + target.string() + "'"), std::string::npos)
            << r.err;
    }
    std::string kept;
    std::getline(std::ifstream(file), kept);
    // The failed attempt must not have replaced or emptied the file that stood in the way.
    EXPECT_EQ(kept, "x");
}

} // namespace
} // namespace pelto
