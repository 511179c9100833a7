/*
 * Turns a recording into text and back, one JSON object to a line: a header, the data files, the
 * events and digests in frame order, and an end line. ToText writes that order; Parse walks the
 * lines with a few state variables, throwing an Error that names the source and, where it can, the
 * line. Write and Read wrap the two for files on disk. SnapshotDataFolder and RestoreDataFolder
 * carry the data files between a folder and the recording's list. A change to the line format has
 * to be made in both ToText and Parse.
 */
#include "App/Recording/PlayRecording.h"

#include "Engine/Codec/Base64.h"
#include "Engine/Storage/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace pelto {

namespace {

using Json = nlohmann::ordered_json;
using Kind = PlayRecording::Event::Kind;

// The value the header's "recording" member must have; Parse refuses a text whose first object
// lacks it.
constexpr const char* Magic = "pelto";
// Files past this are not what a run reads (a stray video, a core dump) and would bloat the recording.
constexpr std::uintmax_t MostFileBytes = 1 << 20;

// KeyName uses a key's numeric value as the index here, so the order must follow the first ten
// KeyCode values.
constexpr std::array<const char*, 10> NamedKeys = {"None", "Escape",    "Return",     "Space",   "Backspace",
                                                   "Tab",  "LeftArrow", "RightArrow", "UpArrow", "DownArrow"};

// The pointer events' names in a line, by Kind.
const char* PointerName(Kind kind) {
    // Called for pointer kinds only, which is why the default can stand for PointerUp.
    switch (kind) {
    case Kind::PointerDown:
        return "down";
    case Kind::PointerMove:
        return "move";
    default:
        return "up";
    }
}

// Whether the bytes are UTF-8 text that a JSON string holds as it is.
bool IsText(const std::string& bytes) {
    // The JSON library's dump throws a type_error on invalid UTF-8, so a trial dump answers the
    // question; its output is thrown away.
    try {
        (void)Json(bytes).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

Json ToJson(const SummaryField& field) {
    // Visiting keeps the stored type: a whole number is written as an integer and a bool as true
    // or false, so Fields can tell them apart on the way back.
    return std::visit([](const auto& v) { return Json(v); }, field.value);
}

Json DigestJson(const std::vector<SummaryField>& fields) {
    // Starts as an object so that a digest with no fields is written as {}; a default Json would
    // be null, which Fields rejects.
    Json digest = Json::object();
    for (const SummaryField& field : fields) {
        digest[field.name] = ToJson(field);
    }
    return digest;
}

Json EventJson(const PlayRecording::Event& e) {
    Json line;
    // ordered_json keeps the order of insertion, so the frame number comes first in the line.
    line["f"] = e.frame;
    switch (e.kind) {
    case Kind::PointerDown:
    case Kind::PointerMove:
    case Kind::PointerUp:
        // Two numbers in braces become a JSON array, here [x, y], which is the shape Point
        // expects.
        line[PointerName(e.kind)] = {e.position.x, e.position.y};
        break;
    case Kind::KeyDown:
        line["keyDown"] = PlayRecording::KeyName(e.key);
        break;
    case Kind::KeyUp:
        line["keyUp"] = PlayRecording::KeyName(e.key);
        break;
    case Kind::Pause:
        line["pause"] = e.paused;
        break;
    case Kind::Size:
        line["size"] = {e.width, e.height};
        break;
    }
    return line;
}

// Reads one file's lines, each check naming the file and the line.
class LineReader {
public:
    // Keeps a reference to the name, not a copy, so the string must outlive the reader; Parse
    // makes a reader for each line from its own parameter.
    LineReader(const std::string& name, int line) : name_(name), line_(line) {}

    [[noreturn]] void Fail(const std::string& what) const {
        throw PlayRecording::Error(name_ + ": line " + std::to_string(line_) + ": " + what);
    }

    // The reference returned points into `object` and is good only as long as that is.
    const Json& Member(const Json& object, const char* key) const {
        const auto it = object.find(key);
        if (it == object.end()) {
            Fail(std::string("\"") + key + "\" is missing");
        }
        return *it;
    }
    // Both bounds are allowed values. A number written as 3.0 is refused, since the JSON parser
    // holds it as a floating-point value.
    int64_t Integer(const Json& value, const char* what, int64_t least, int64_t most) const {
        if (!value.is_number_integer()) {
            Fail(std::string(what) + " must be a whole number");
        }
        const auto v =
            value.is_number_unsigned() && value.get<uint64_t>() > INT64_MAX ? most + 1 : value.get<int64_t>();
        if (v < least || v > most) {
            Fail(std::string(what) + " must be from " + std::to_string(least) + " to " +
                 std::to_string(most));
        }
        return v;
    }
    // Whole numbers pass too, so a frameSeconds of 1 is read as 1.0.
    double Number(const Json& value, const char* what) const {
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            Fail(std::string(what) + " must be a number");
        }
        return value.get<double>();
    }
    std::string String(const Json& value, const char* what) const {
        if (!value.is_string()) {
            Fail(std::string(what) + " must be a string");
        }
        return value.get<std::string>();
    }
    bool Bool(const Json& value, const char* what) const {
        if (!value.is_boolean()) {
            Fail(std::string(what) + " must be true or false");
        }
        return value.get<bool>();
    }
    Vector2 Point(const Json& value, const char* what) const {
        if (!value.is_array() || value.size() != 2) {
            Fail(std::string(what) + " must be [x, y]");
        }
        return {static_cast<float>(Number(value[0], what)), static_cast<float>(Number(value[1], what))};
    }
    std::vector<SummaryField> Fields(const Json& value) const {
        if (!value.is_object()) {
            Fail("a digest must be an object");
        }
        std::vector<SummaryField> fields;
        for (const auto& [key, v] : value.items()) {
            // The integer test has to come before the general number test, which is also true for
            // integers; otherwise a digest's whole number would come back as a double and no
            // longer match its type.
            if (v.is_boolean()) {
                fields.push_back({key, v.get<bool>()});
            } else if (v.is_number_integer()) {
                fields.push_back({key, Integer(v, "a digest's whole number", INT64_MIN, INT64_MAX)});
            } else if (v.is_number()) {
                fields.push_back({key, v.get<double>()});
            } else if (v.is_string()) {
                fields.push_back({key, v.get<std::string>()});
            } else {
                Fail("the digest's \"" + key + "\" must be a number, a string or true or false");
            }
        }
        return fields;
    }

private:
    const std::string& name_;
    int line_;
};

} // namespace

// Tries the table first, then the runs of letters, digits and function keys, each by its distance
// from the run's first code. Two past KeyCode::A gives "C", and eleven past F1 gives "F12". This
// relies on each run being consecutive in KeyCode. A code outside them all is written as "None".
std::string PlayRecording::KeyName(KeyCode key) {
    const int i = static_cast<int>(key);
    if (i >= 0 && i < static_cast<int>(NamedKeys.size())) {
        return NamedKeys[static_cast<size_t>(i)];
    }
    if (key >= KeyCode::A && key <= KeyCode::Z) {
        return std::string(1, static_cast<char>('A' + (i - static_cast<int>(KeyCode::A))));
    }
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) {
        return "Alpha" + std::to_string(i - static_cast<int>(KeyCode::Alpha0));
    }
    if (key >= KeyCode::F1 && key <= KeyCode::F12) {
        return "F" + std::to_string(1 + i - static_cast<int>(KeyCode::F1));
    }
    return "None";
}

// Inverts KeyName by asking it for the name of each code in turn, so no second table has to be
// kept in step. The first match wins, and a name that matches no code gives None, which Parse
// reports as an error.
KeyCode PlayRecording::KeyFromName(const std::string& name) {
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        if (KeyName(static_cast<KeyCode>(i)) == name) {
            return static_cast<KeyCode>(i);
        }
    }
    return KeyCode::None;
}

std::string PlayRecording::ToText() const {
    std::string text;
    // dump without an indent writes no line breaks, and a newline inside a string is escaped, so
    // each object fills exactly one line, as Parse needs.
    auto add = [&text](const Json& line) {
        text += line.dump();
        text += '\n';
    };
    Json header;
    header["recording"] = Magic;
    header["format"] = Format;
    header["game"] = game;
    header["mode"] = mode;
    header["stage"] = stage;
    header["seed"] = seed;
    header["frameSeconds"] = frameSeconds;
    header["size"] = {width, height};
    header["tunes"] = tunes;
    header["askBeforeQuit"] = askBeforeQuit;
    add(header);
    for (const File& file : files) {
        Json line;
        line["file"] = file.name;
        // Text files stay readable in the recording; bytes that are not UTF-8 go in as Base64,
        // because JSON strings cannot hold them.
        if (IsText(file.bytes)) {
            line["text"] = file.bytes;
        } else {
            line["base64"] = Base64::Encode(file.bytes);
        }
        add(line);
    }
    // Events and digests in frame order; a frame's digest is taken after its events were applied.
    size_t d = 0;
    auto addDigests = [&](int64_t before) {
        // The index carries on from call to call, so each digest is written once. With a digest at
        // 60 and events at 60 and 61, the call for 60 holds the digest back and the call for 61
        // writes it between the two.
        for (; d < digests.size() && digests[d].frame < before; ++d) {
            Json line;
            line["f"] = digests[d].frame;
            line["digest"] = DigestJson(digests[d].fields);
            add(line);
        }
    };
    for (const Event& e : events) {
        addDigests(e.frame);
        add(EventJson(e));
    }
    // Writes the digests left over after the last event, or all of them when there were no events.
    addDigests(INT64_MAX);
    Json end;
    end["end"] = frames;
    // The final digest is written without a frame of its own: Parse gives it the number from
    // "end".
    if (finalDigest) {
        end["digest"] = DigestJson(finalDigest->fields);
    }
    add(end);
    return text;
}

void PlayRecording::Write(const std::filesystem::path& file) const {
    Files::WriteAllTextAtomic(file, ToText());
}

PlayRecording PlayRecording::Read(const std::filesystem::path& file) {
    // Opened as binary so the bytes reach Parse unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // The error_code form does not throw; if the check itself fails, the message is "no such
        // file".
        const bool exists = std::filesystem::exists(file, ec);
        throw Error(file.string() + ": " + (exists ? "cannot be read" : "no such file"));
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// Goes line by line through three stages: before the header, after it, and after the end line.
// Frame numbers may repeat but not fall. The recording is returned only if both header and end
// line were found; any fault throws, so a caller never gets half of one.
PlayRecording PlayRecording::Parse(const std::string& text, const std::string& name) {
    PlayRecording r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool header = false, ended = false;
    int64_t lastFrame = 0;
    // Remembered for a broken last line: without a closing newline it is reported as cut short,
    // not as bad JSON.
    const bool endsInNewline = !text.empty() && text.back() == '\n';
    while (std::getline(in, line)) {
        // Empty lines are counted although they are skipped, so the numbers in messages match
        // those in an editor.
        ++number;
        if (line.empty()) {
            continue;
        }
        const LineReader read(name, number);
        // Peeking takes nothing from the stream, so the next getline still sees the whole next
        // line.
        const bool last = in.peek() == std::char_traits<char>::eof();
        // With exceptions switched off, bad JSON comes back as a discarded value, and the code
        // below can choose the message that fits.
        const Json json = Json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            // Until a header has been seen, bad JSON means the text is something else altogether,
            // so no line is blamed.
            if (!header) {
                throw Error(name +
                            ": not a recording of a play (its first line is not a recording's header)");
            }
            if (last && !endsInNewline) {
                throw Error(name + ": cut short in line " + std::to_string(number) +
                            " (the file ends in the middle of a line)");
            }
            read.Fail("not a JSON object");
        }
        if (ended) {
            read.Fail("nothing may follow the end line");
        }
        if (!header) {
            const auto magic = json.find("recording");
            if (magic == json.end() || *magic != Magic) {
                throw Error(name +
                            ": not a recording of a play (its first line is not a recording's header)");
            }
            // The format is checked before the other members, so a recording from a newer build is
            // reported as such and not as having a missing or odd member.
            const int64_t format = read.Integer(read.Member(json, "format"), "format", 1, INT32_MAX);
            if (format > Format) {
                throw Error(name + ": made by a newer pelto (recording format " + std::to_string(format) +
                            "; this build reads format " + std::to_string(Format) + " and older)");
            }
            r.game = read.String(read.Member(json, "game"), "game");
            r.mode = read.String(read.Member(json, "mode"), "mode");
            // The range given to Integer is what makes the narrowing cast lossless, here and for
            // the seed and the sizes.
            r.stage = static_cast<int>(read.Integer(read.Member(json, "stage"), "stage", 0, INT32_MAX));
            r.seed = static_cast<uint32_t>(read.Integer(read.Member(json, "seed"), "seed", 0, UINT32_MAX));
            r.frameSeconds = read.Number(read.Member(json, "frameSeconds"), "frameSeconds");
            // A frame length of 0.02 or exactly 1 passes; 0 and 1.5 do not.
            if (!(r.frameSeconds > 0) || r.frameSeconds > 1) {
                read.Fail("frameSeconds must be above 0 and at most 1");
            }
            const Json& size = read.Member(json, "size");
            if (!size.is_array() || size.size() != 2) {
                read.Fail("size must be [width, height]");
            }
            r.width = static_cast<int>(read.Integer(size[0], "the width", 1, 65536));
            r.height = static_cast<int>(read.Integer(size[1], "the height", 1, 65536));
            const Json& tunes = read.Member(json, "tunes");
            if (!tunes.is_array()) {
                read.Fail("tunes must be a list of \"name=value\" strings");
            }
            for (const Json& tune : tunes) {
                r.tunes.push_back(read.String(tune, "each tune"));
            }
            r.askBeforeQuit = read.Bool(read.Member(json, "askBeforeQuit"), "askBeforeQuit");
            header = true;
            continue;
        }
        // ToText puts files right after the header, but they are accepted anywhere before the end
        // line.
        if (const auto file = json.find("file"); file != json.end()) {
            File f;
            f.name = read.String(*file, "file");
            // Only plain names: a recording must not write outside the folder it restores into.
            if (f.name.empty() || f.name == "." || f.name == ".." ||
                f.name.find_first_of("/\\") != std::string::npos) {
                read.Fail("the file name \"" + f.name + "\" is not a plain file name");
            }
            // "text" wins when a line has both; "base64" is required only when there is no "text".
            if (const auto t = json.find("text"); t != json.end()) {
                f.bytes = read.String(*t, "text");
            } else {
                const std::string encoded = read.String(read.Member(json, "base64"), "base64");
                try {
                    const std::vector<uint8_t> bytes = Base64::Decode(encoded);
                    f.bytes.assign(bytes.begin(), bytes.end());
                } catch (const std::invalid_argument& e) {
                    // The decoder's own exception carries no place, so it is turned into an Error
                    // with the name and the line.
                    read.Fail(std::string("base64 is not Base64: ") + e.what());
                }
            }
            r.files.push_back(std::move(f));
            continue;
        }
        if (const auto end = json.find("end"); end != json.end()) {
            r.frames = read.Integer(*end, "end", 0, INT64_MAX);
            // An end of 100 after a line for frame 120 is refused, while an end of 120 is fine.
            if (r.frames < lastFrame) {
                read.Fail("the end comes before frame " + std::to_string(lastFrame));
            }
            if (const auto digest = json.find("digest"); digest != json.end()) {
                r.finalDigest = Digest{r.frames, read.Fields(*digest)};
            }
            ended = true;
            continue;
        }
        // Frames count from 1, so a line for frame 0 is refused.
        const int64_t frame = read.Integer(read.Member(json, "f"), "f", 1, INT64_MAX);
        if (frame < lastFrame) {
            read.Fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame));
        }
        lastFrame = frame;
        // A line with a digest is taken as a digest and nothing else, even if it also has an
        // event's member.
        if (const auto digest = json.find("digest"); digest != json.end()) {
            r.digests.push_back({frame, read.Fields(*digest)});
            continue;
        }
        Event e;
        e.frame = frame;
        // The first name found decides the kind, in the order down, move, up, keyDown, keyUp,
        // pause, size; further members of the line are ignored.
        if (const auto v = json.find("down"); v != json.end()) {
            e.kind = Kind::PointerDown;
            e.position = read.Point(*v, "down");
        } else if (const auto v = json.find("move"); v != json.end()) {
            e.kind = Kind::PointerMove;
            e.position = read.Point(*v, "move");
        } else if (const auto v = json.find("up"); v != json.end()) {
            e.kind = Kind::PointerUp;
            e.position = read.Point(*v, "up");
        } else if (const auto v = json.find("keyDown"); v != json.end()) {
            e.kind = Kind::KeyDown;
            e.key = KeyFromName(read.String(*v, "keyDown"));
            // An unknown key stops the reading instead of being dropped, since a replay without it
            // would not be the same play.
            if (e.key == KeyCode::None) {
                read.Fail("no key is called \"" + v->get<std::string>() + "\"");
            }
        } else if (const auto v = json.find("keyUp"); v != json.end()) {
            e.kind = Kind::KeyUp;
            e.key = KeyFromName(read.String(*v, "keyUp"));
            if (e.key == KeyCode::None) {
                read.Fail("no key is called \"" + v->get<std::string>() + "\"");
            }
        } else if (const auto v = json.find("pause"); v != json.end()) {
            e.kind = Kind::Pause;
            e.paused = read.Bool(*v, "pause");
        } else if (const auto v = json.find("size"); v != json.end()) {
            e.kind = Kind::Size;
            if (!v->is_array() || v->size() != 2) {
                read.Fail("size must be [width, height]");
            }
            e.width = static_cast<int>(read.Integer((*v)[0], "the width", 1, 65536));
            e.height = static_cast<int>(read.Integer((*v)[1], "the height", 1, 65536));
        } else {
            read.Fail("neither an input event nor a digest");
        }
        r.events.push_back(e);
    }
    // Reached when no line held anything: a text of blank lines has a count above 0 and "has no
    // header", an empty one has 0.
    if (!header) {
        throw Error(name + ": not a recording of a play (" +
                    (number == 0 ? "it is empty" : "it has no header") + ")");
    }
    // Catches a text cut off cleanly between two lines, where every line that is left parses well.
    if (!ended) {
        throw Error(name + ": cut short after line " + std::to_string(number) + " (it has no end line)");
    }
    if (lastFrame > r.frames) {
        throw Error(name + ": frame " + std::to_string(lastFrame) + " comes after the end, frame " +
                    std::to_string(r.frames));
    }
    return r;
}

std::vector<PlayRecording::File> PlayRecording::SnapshotDataFolder(const std::filesystem::path& folder) {
    std::vector<File> files;
    std::error_code ec;
    // A folder that does not exist gives an empty list, not an error.
    if (!std::filesystem::is_directory(folder, ec)) {
        return files;
    }
    // Only the folder's own files are taken, not those in subfolders, which suits the plain names
    // Parse insists on.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string ext = entry.path().extension().string();
        // The limit itself still passes: a file of 1,048,576 bytes is kept and one of 1,048,577 is
        // left out. Extensions are compared exactly, so ".PNG" is not skipped.
        if (ext == ".png" || ext == ".wav" || ext == ".tmp" || entry.file_size() > MostFileBytes) {
            continue;
        }
        files.push_back({entry.path().filename().string(), Files::ReadAllText(entry.path())});
    }
    // Directory order differs between machines; the file must not.
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.name < b.name; });
    return files;
}

// Files of the same name are replaced and others in the folder stay, so an exact copy needs an
// empty folder. Names are joined to the folder as they are and must be plain, as Parse and
// SnapshotDataFolder supply them.
void PlayRecording::RestoreDataFolder(const std::vector<File>& files, const std::filesystem::path& folder) {
    for (const File& file : files) {
        Files::WriteAllTextAtomic(folder / file.name, file.bytes);
    }
}

} // namespace pelto
