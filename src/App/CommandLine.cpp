/*
 * Turns the program's arguments into a CommandLine of options, or into one message that says what
 * is wrong with them, and builds the help text. The first argument picks the route: course and
 * time are parsed and returned on their own, save sets its action and then shares the general flag
 * loop, and anything else starts in that loop. Checks that span several flags (replay conflicts,
 * tuning values, the screenshot's need of a frame count) come after the loop, so the order of
 * flags does not matter to them. The first error found ends the parse. Mode names, tunables and
 * the last stage come from the registry and the game data, so help and parser agree on them.
 */
#include "App/CommandLine.h"

#include "App/DataFolder.h"
#include "App/Modes/GameModes.h"
#include "Engine/Net/Network.h"
#include "Game/Data/GameData.h"
#include "Game/Stage/StageModeRegistry.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

namespace pelto {

namespace {

// Succeeds only when the whole text is one number that fits T. std::from_chars skips no blanks and
// takes no leading plus, so " 5" and "+5" fail, as does "12x", where ptr stops at the x. After a
// failure out may still have been written ("12x" leaves 12 in it), so callers must go by the
// return value.
template <class T>
bool ParseInteger(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The empty text is refused first, because strtod would consume nothing and leave end at the
// text's end, which looks like a full match.
bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a value left by an
    // earlier call would make a good number fail.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // Comparing end with the text's full size refuses trailing characters, such as the s in
    // "0.5s". strtod also accepts "inf" and "nan", which isfinite turns away.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
}

// "WxH" with both sides in range; a window smaller than an icon or larger than any screen is a typo.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" for the
    // height, which ParseInteger refuses. A missing side is an empty text and fails there too.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    int w = 0, h = 0;
    if (!ParseInteger(text.substr(0, x), w) || !ParseInteger(text.substr(x + 1), h)) {
        return false;
    }
    constexpr int Least = 64, Most = 8192;
    if (w < Least || w > Most || h < Least || h > Most) {
        return false;
    }
    // Written only once both sides have passed, so a refused size leaves the caller's values as
    // they were.
    width = w;
    height = h;
    return true;
}

} // namespace

// Returns the first complaint that applies, or an empty string for a good number. The order
// matters: each test relies on the ones before it, and the text is known to be non-empty before
// its first character is read.
std::string CheckStageNumber(const std::string& text) {
    if (text.empty()) {
        return "the stage number is empty";
    }
    // The search starts after an optional sign. A sign on its own has nothing left to search and
    // would pass as all digits, so the next test names that case separately.
    const size_t notDigit = text.find_first_not_of("0123456789", text[0] == '-' || text[0] == '+' ? 1 : 0);
    if (notDigit != std::string::npos || (text.size() == 1 && (text[0] == '-' || text[0] == '+'))) {
        return "'" + text + "' is not a whole number";
    }
    // Catches negative numbers by their text, so even one too long for an int is told that stages
    // start at 1. "-0" has no digit other than 0 and goes on to be parsed as 0, which the test for
    // less than 1 refuses.
    if (text[0] == '-' && text.find_first_not_of("0", 1) != std::string::npos) {
        return "stages start at 1, not " + text;
    }
    int stage = 0;
    // The plus is cut off because ParseInteger does not take one. Only digits, or a minus before
    // zeros, get this far, so a failure here means that the number does not fit an int.
    if (!ParseInteger(text[0] == '+' ? text.substr(1) : text, stage)) {
        return "'" + text + "' is far beyond the last stage (" + std::to_string(GameData::MaxStage) + ")";
    }
    if (stage < 1) {
        return "stages start at 1, not " + std::to_string(stage);
    }
    if (stage > GameData::MaxStage) {
        return "the last stage is " + std::to_string(GameData::MaxStage) + ", not " + text;
    }
    return "";
}

std::string Usage() {
    return Usage(GameModes());
}

std::string Usage(const StageModeRegistry& modes) {
    const std::string names = modes.Names("|");
    // The numeric ranges and defaults in this text are written out by hand, and the parser's error
    // messages repeat several of them. A changed limit, such as the 64 to 8192 of ParseSize, has
    // to be changed in each place.
    std::string usage =
        "usage: pelto [--stage " + names +
        "] [--headless] [--frames N] [--fixed-dt S] [--seed N]\n"
        "             [--data-dir DIR] [--size WxH] [--bot] [--summary] [--screenshot FILE] [--profile]\n"
        "             [--audio null|wave:FILE] [--tune NAME=VALUE] [--assets DIR] [--servers H[:P],...]\n"
        "             [--record FILE]\n"
        "       pelto --replay FILE [--headless] [--data-dir DIR] [--summary] [--screenshot FILE] "
        "[--profile]\n"
        "             [--audio null|wave:FILE] [--assets DIR]\n"
        "       pelto save show|export|import TEXT|- [--stage MODE] [--data-dir DIR]\n"
        "       pelto course N\n"
        "       pelto time [--servers H[:P],...] [--timeout MS]\n"
        "       pelto --help\n"
        "\n"
        "  --stage MODE     the stage mode, one of " +
        modes.Names(", ") + "; without it the stored choice, else " + modes.Default().name +
        "\n"
        "  --headless       no window and no sound device; frames have a fixed length (without it the\n"
        "                   game opens a window, runs on the wall clock, and goes on headless when no\n"
        "                   window can be opened)\n"
        "  --frames N       stop after N frames (N >= 0); headless runs go on until stopped without it\n"
        "  --fixed-dt S     length of a frame in seconds, 0 < S <= 1 (default 1/60 headless; a window\n"
        "                   measures the wall clock unless this is given)\n"
        "  --seed N         seed of the engine's random source, 0 to 4294967295 (default 0)\n"
        "  --data-dir DIR   folder for saved data (default $XDG_DATA_HOME/pelto or ~/.local/share/pelto)\n"
        "  --size WxH       the window's size in pixels, or the screen's headless, each 64 to 8192\n"
        "                   (default 540x960)\n"
        "  --bot            a bot plays the stage; the run ends a second after the stage does\n"
        "  --summary        print one JSON line describing the run as the last line at exit; \"saved\" is\n"
        "                   true when the stage reached its result and its progress was saved\n"
        "  --screenshot F   after the last of --frames (or when the run ends sooner), draw one more frame\n"
        "                   and write it to the PNG file F; headless too (needs --frames, or --replay)\n"
        "  --profile        print the frame rate and the cost of a frame by part as one JSON line at exit\n"
        "  --audio OUT      null: no sound; wave:FILE: record what is played to a WAVE file, in real\n"
        "                   time (default: the sound device in a window, null headless)\n"
        "  --tune N=V       set a tuning value of the stage for this run (repeatable); N is one of\n";
    // Modes without play have no tunables to list, though their names still appear under --stage.
    for (const StageMode& mode : modes.Modes()) {
        if (!mode.play) {
            continue;
        }
        // The names wrapped to the width of the text above.
        std::string line = "                   " + mode.name + ":";
        for (size_t i = 0; i < mode.play->tunableNames.size(); ++i) {
            const std::string word =
                " " + mode.play->tunableNames[i] + (i + 1 < mode.play->tunableNames.size() ? "," : "");
            // The word's leading space and trailing comma count towards the 100 columns. The
            // continuation line is one space shorter than the first line's indent, because each
            // word brings its own space and so lands in the same column.
            if (line.size() + word.size() > 100) {
                usage += line + "\n";
                line = "                  ";
            }
            line += word;
        }
        usage += line + "\n";
    }
    usage +=
        "  --record FILE    write the play to FILE at the end of the run (also when the window is closed):\n"
        "                   the mode, stage, seed, frame length, screen size, tuning, the data folder as it\n"
        "                   was, every input and a digest of the stage every 60 frames; a window's run\n"
        "                   then has fixed frames too (--fixed-dt, else 1/60 s)\n"
        "  --replay FILE    play a recording back as it was recorded, from the data it started with (in a\n"
        "                   fresh folder that is removed after, or in --data-dir DIR, which must be empty);\n"
        "                   exits 1 at the first digest that differs, saying at which frame and in what\n"
        "  --assets DIR     the folder of the stage modes' content assets (default $PELTO_ASSETS, else the\n"
        "                   build's own)\n"
        "  --servers LIST   the time servers the clock is checked against, comma-separated, each host or\n"
        "                   host:port (port 123 by default), or none (default $PELTO_TIME_SERVERS, else\n"
        "                   the build's own in a window and for time, none headless)\n"
        "  --help           print this text\n"
        "\n"
        "  save show        print a mode's saved record as JSON: both stored copies and which one is used\n"
        "  save export      print the stored text of a mode's saved record\n"
        "  save import TEXT make a stored text a mode's saved record (nothing changes if it is\n"
        "                   unreadable); - reads the text from standard input; each mode keeps its own\n"
        "                   record, --stage picks which\n"
        "  course N         print the snowball course of stage N (1 to " +
        std::to_string(GameData::MaxStage) +
        "): each segment's template and\n"
        "                   length, each obstacle's template, position and turn, in course order\n"
        "  time             check this machine's clock against network time once and print one JSON line,\n"
        "                   {\"result\":\"Success\",\"offsetSeconds\":0.012} (network minus device time); "
        "exit\n"
        "                   0 on Success, else 1. --timeout MS is the first round's wait per server, 1 to\n"
        "                   600000 (default 3000); later rounds wait 5 and 25 times as long. It needs a\n"
        "                   server: --servers none exits 2\n"
        "                   $PELTO_NETWORK=online|offline overrides whether the internet counts as "
        "reachable\n";
    return usage;
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    return ParseCommandLine(args, GameModes());
}

// Expects the arguments without the program's name: args[0] is already the subcommand or the first
// flag.
ParseResult ParseCommandLine(const std::vector<std::string>& args, const StageModeRegistry& modes) {
    ParseResult result;
    CommandLine& o = result.options;
    // Returns a copy of the result, so the options read before the error are still in it; the
    // non-empty error is what marks the parse as failed.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };
    if (!args.empty() && args[0] == "course") {
        if (args.size() < 2) {
            return fail("course needs a stage number of at least 1");
        }
        if (std::string error = CheckStageNumber(args[1]); !error.empty()) {
            return fail("course " + args[1] + ": " + error);
        }
        int stage = 0;
        // The return value can be ignored, as CheckStageNumber has just accepted this text and
        // parses it the same way, plus sign removed: "+7" gives 7.
        ParseInteger(args[1][0] == '+' ? args[1].substr(1) : args[1], stage);
        if (args.size() > 2) {
            return fail("'" + args[2] + "' does not go with course");
        }
        o.course = stage;
        return result;
    }
    // Parses the list only to test it and returns the message, or an empty string when it is good.
    // The options keep the text itself. Only std::invalid_argument is turned into a message; other
    // exceptions pass through.
    auto serverList = [&](const std::string& text) {
        try {
            Network::ParseServerList(text);
            return std::string();
        } catch (const std::invalid_argument& e) {
            return std::string("--servers needs host or host:port entries separated by commas, or none: ") +
                   e.what();
        }
    };
    // This loop has its own flags and does not fill given. Parsing goes on after --help, so a bad
    // argument behind it is still an error.
    if (!args.empty() && args[0] == "time") {
        o.time = true;
        for (size_t i = 1; i < args.size(); ++i) {
            const std::string& a = args[i];
            const bool hasValue = i + 1 < args.size();
            if (a == "--help" || a == "-h") {
                o.help = true;
            } else if (a == "--servers") {
                if (!hasValue) {
                    return fail("--servers needs a list of time servers");
                }
                // The increment moves i onto the value, which is why args[i] below is the list and
                // no longer the flag.
                if (std::string error = serverList(args[++i]); !error.empty()) {
                    return fail(error);
                }
                o.servers = args[i];
            } else if (a == "--timeout") {
                int ms = 0;
                // The order of the tests matters: i advances only when a value exists, and ms is
                // compared only after it has parsed.
                if (!hasValue || !ParseInteger(args[++i], ms) || ms < 1 || ms > 600000) {
                    return fail("--timeout needs a whole number of milliseconds from 1 to 600000");
                }
                o.timeoutMs = ms;
            } else {
                return fail("'" + a + "' does not go with time; only --servers and --timeout do");
            }
        }
        return result;
    }
    // Index of the first flag for the shared loop: 0 without a subcommand, 2 after "save show" or
    // "save export", 3 after "save import TEXT".
    size_t first = 0;
    if (!args.empty() && args[0] == "save") {
        const std::string what = args.size() > 1 ? args[1] : "";
        if (what == "show") {
            o.save = SaveCommand::Show;
        } else if (what == "export") {
            o.save = SaveCommand::Export;
        } else if (what == "import") {
            // A text that begins with two dashes is taken for a flag, so a forgotten TEXT before
            // --data-dir is reported and not imported. A single - passes, as it stands for
            // standard input.
            if (args.size() < 3 || args[2].rfind("--", 0) == 0) {
                return fail(
                    "save import needs the stored text to import, or - to read it from standard input");
            }
            o.save = SaveCommand::Import;
            o.importText = args[2];
        } else {
            return fail("save needs show, export or import TEXT");
        }
        first = o.save == SaveCommand::Import ? 3 : 2;
    }
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (o.save != SaveCommand::None && a != "--data-dir" && a != "--stage" && a != "--help" &&
            a != "-h") {
            return fail("'" + a + "' does not go with save; only --stage and --data-dir do");
        }
        // Takes the next argument as the flag's value and advances i past it. The reference a
        // stays bound to the flag, so comparisons and messages after the call still see its name.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Records the flag's name without its value, for the replay check after the loop.
        o.given.push_back(a);
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--summary") {
            o.summary = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--stage") {
            if (!value(v) || !modes.Find(v)) {
                return fail("--stage needs " + modes.Names(" or "));
            }
            o.stage = v;
        } else if (a == "--tune") {
            if (!value(v)) {
                return fail("--tune needs NAME=VALUE");
            }
            // Kept as text for now: a --stage later in the line can still change which mode's
            // tunables it is checked against.
            o.tunes.push_back(v);
        } else if (a == "--assets") {
            if (!value(v) || v.empty()) {
                return fail("--assets needs a folder");
            }
            o.assets = v;
        } else if (a == "--frames") {
            int64_t n = 0;
            // Zero is allowed and differs from not giving the flag, since frames is an optional:
            // "--frames 0" satisfies the screenshot check at the end.
            if (!value(v) || !ParseInteger(v, n) || n < 0) {
                return fail("--frames needs a whole number of at least 0");
            }
            o.frames = n;
        } else if (a == "--fixed-dt") {
            double s = 0;
            if (!value(v) || !ParseDouble(v, s) || !(s > 0) || s > 1) {
                return fail("--fixed-dt needs a number of seconds above 0 and at most 1");
            }
            o.fixedDt = s;
            o.fixedDtGiven = true;
        } else if (a == "--seed") {
            uint32_t n = 0;
            // No range test is needed: parsing into a uint32_t already refuses a minus sign and
            // anything above 4294967295.
            if (!value(v) || !ParseInteger(v, n)) {
                return fail("--seed needs a whole number from 0 to 4294967295");
            }
            o.seed = n;
        } else if (a == "--audio") {
            // "wave:" is five characters long, so a size above 5 means that a file name follows
            // it.
            if (!value(v) || !(v == "null" || (v.starts_with("wave:") && v.size() > 5))) {
                return fail("--audio needs null or wave:FILE");
            }
            o.audio = v;
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height)) {
                return fail("--size needs WxH, each a whole number of pixels from 64 to 8192");
            }
        } else if (a == "--screenshot") {
            // A value that begins with two dashes is refused, so a forgotten file name does not
            // swallow the next flag. --record and --replay do the same.
            if (!value(v) || v.empty() || v.rfind("--", 0) == 0) {
                return fail("--screenshot needs a file name");
            }
            o.screenshot = v;
        } else if (a == "--profile") {
            o.profile = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) {
                return fail("--data-dir needs a folder");
            }
            o.dataDir = v;
        } else if (a == "--servers") {
            if (!value(v)) {
                return fail("--servers needs a list of time servers");
            }
            if (std::string error = serverList(v); !error.empty()) {
                return fail(error);
            }
            o.servers = v;
        } else if (a == "--record" || a == "--replay") {
            if (!value(v) || v.empty() || v.rfind("--", 0) == 0) {
                return fail(a + " needs a file name");
            }
            (a == "--record" ? o.record : o.replay) = v;
        } else {
            return fail("unknown argument '" + a + "'");
        }
    }
    // Looks at which flags were given and not at their values, because "--seed 0" leaves the same
    // option as no --seed at all.
    if (!o.replay.empty()) {
        for (const char* flag : {"--record", "--stage", "--seed", "--fixed-dt", "--size", "--tune", "--bot",
                                 "--frames", "--servers"}) {
            if (std::find(o.given.begin(), o.given.end(), flag) != o.given.end()) {
                return fail(std::string(flag) +
                            " does not go with --replay: the recording says how the run goes");
            }
        }
    }
    // A mode that is not built has no tunables to check against; its run is refused anyway. The
    // ranges are those of the chosen folder's asset; a broken asset is reported when the stage starts.
    const StageMode* named = o.stage ? modes.Find(*o.stage) : nullptr;
    const std::filesystem::path assets = ResolveAssetsFolder(o.assets);
    // Each mode that may judge the tunings, with its loaded content. The shared pointer keeps the
    // content alive while checkTunable works on the raw pointer taken from it.
    std::vector<std::pair<const StageMode*, std::shared_ptr<const void>>> candidates;
    // Content is loaded only when there is a tuning to check, and once per mode however many
    // tunings there are.
    if (!o.tunes.empty()) {
        for (const StageMode& mode : modes.Modes()) {
            if (!mode.play || (named && &mode != named)) {
                continue;
            }
            std::shared_ptr<const void> content;
            // Content stays null when the mode has no loader or its loader throws a
            // std::exception; checkTunable is then called with null.
            if (mode.play->loadContent) {
                try {
                    content = mode.play->loadContent(assets);
                } catch (const std::exception&) {
                }
            }
            candidates.emplace_back(&mode, std::move(content));
        }
    }
    for (const std::string& text : o.tunes) {
        std::string error;
        // One mode that accepts the text is enough, and its acceptance clears the complaints of
        // the modes before it. If one mode answers "unknown name" and a later one objects to the
        // value, the later message is shown. This relies on checkTunable starting its message with
        // exactly "unknown name". With no candidates the text passes here.
        for (const auto& [mode, content] : candidates) {
            std::string why = mode->play->checkTunable(text, content.get());
            if (why.empty()) {
                error.clear();
                break;
            }
            // A mode that knows the name says best what is wrong with its value.
            if (error.empty() || (error.rfind("unknown name", 0) == 0 && why.rfind("unknown name", 0) != 0)) {
                error = std::move(why);
            }
        }
        if (!error.empty()) {
            return fail("--tune " + text + ": " + error);
        }
    }
    // A replay needs no --frames, which was refused above together with it: the recording sets the
    // length of the run.
    if (!o.screenshot.empty() && !o.frames && o.replay.empty()) {
        return fail("--screenshot needs --frames N: the picture is of the frame after the last one");
    }
    return result;
}

} // namespace pelto
