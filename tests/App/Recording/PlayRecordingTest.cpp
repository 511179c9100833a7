/*
 * Checks the text form of a recording: what is written, that it reads back exactly, and which
 * error each kind of damaged file gives. Sample builds one recording with awkward values, and
 * several tests turn it to text with ToText and then search, cut or extend that text before
 * handing it to Parse. The remaining tests cover key names, the snapshot of the data folder and
 * its restoring, and the comparison of digests that a replay relies on.
 */
#include "App/Recording/PlayRecording.h"
#include "App/Recording/PlayReplayer.h"
#include "Engine/Storage/Files.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pelto {
namespace {

using Kind = PlayRecording::Event::Kind;

PlayRecording Sample() {
    PlayRecording r;
    r.game = "0.1.0";
    r.mode = "snowball";
    r.stage = 3;
    // Above 2147483647, so a seed that passed through a signed 32-bit number would come back
    // changed.
    r.seed = 4000000000u;
    r.frameSeconds = 1.0 / 60.0;
    r.width = 540;
    r.height = 960;
    r.tunes = {"growSpeed=0.003"};
    r.askBeforeQuit = true;
    // The second file starts with a zero byte, so its length is given: built from the bare
    // literal, the string would end there and be empty. It is not text either, which makes it the
    // one written as base64.
    r.files = {{"prefs.json", "{\"a\":1}\n"}, {"blob.bin", std::string("\0\xff\x80x", 4)}};
    // Sets the two fields that each event has; the rest keep their defaults until the lines below
    // fill in what the kind needs.
    auto event = [](int64_t frame, Kind kind) {
        PlayRecording::Event e;
        e.frame = frame;
        e.kind = kind;
        return e;
    };
    PlayRecording::Event down = event(2, Kind::PointerDown);
    // 0.1f has no exact binary form, so it reads back equal only if enough digits are written. The
    // 1e-7f of the next event tests a very small number in the same way.
    down.position = {270.5f, 0.1f};
    PlayRecording::Event move = event(2, Kind::PointerMove);
    move.position = {271.25f, 1e-7f};
    PlayRecording::Event up = event(61, Kind::PointerUp);
    up.position = {-3.5f, 959.5f};
    PlayRecording::Event key = event(70, Kind::KeyDown);
    key.key = KeyCode::Escape;
    PlayRecording::Event keyUp = event(71, Kind::KeyUp);
    keyUp.key = KeyCode::F12;
    // This event and the next share frame 80, which is allowed: frames may repeat but not go back.
    PlayRecording::Event pause = event(80, Kind::Pause);
    pause.paused = true;
    PlayRecording::Event size = event(80, Kind::Size);
    size.width = 600;
    size.height = 1000;
    r.events = {down, move, up, key, keyUp, pause, size};
    // The digests use text, floating, whole and yes-or-no values, so each kind has to survive the
    // file. 0.1f widened to double is about 0.10000000149, not 0.1, and must keep those extra
    // digits.
    r.digests = {
        {60, {{"state", std::string("Running")}, {"ballX", double{0.1f}}, {"knockdowns", int64_t{0}}}},
        {120, {{"state", std::string("Goal")}, {"ballX", -2.0}, {"alive", true}}}};
    // The end must not come before the last event or digest, here frames 80 and 120, or Parse
    // would refuse the file.
    r.frames = 130;
    r.finalDigest = PlayRecording::Digest{130, {{"state", std::string("Result")}}};
    return r;
}

TEST(PlayRecordingTest, ARecordingReadsBackAsItWasWrittenBitForBit) {
    const PlayRecording r = Sample();
    const std::string text = r.ToText();
    const PlayRecording back = PlayRecording::Parse(text, "play.jsonl");
    EXPECT_EQ(back.game, r.game);
    EXPECT_EQ(back.mode, r.mode);
    EXPECT_EQ(back.stage, r.stage);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.frameSeconds, r.frameSeconds);
    EXPECT_EQ(back.width, r.width);
    EXPECT_EQ(back.height, r.height);
    EXPECT_EQ(back.tunes, r.tunes);
    EXPECT_EQ(back.askBeforeQuit, r.askBeforeQuit);
    EXPECT_EQ(back.files, r.files);
    EXPECT_EQ(back.events, r.events);
    // The loop below indexes both lists, so a wrong count has to stop the test first.
    ASSERT_EQ(back.digests.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.digests[i].frame, r.digests[i].frame);
        // Compare answers with an empty string when the fields agree and otherwise with a
        // description, which the failure then prints.
        EXPECT_EQ(PlayReplayer::Compare(back.digests[i].fields, r.digests[i].fields), "");
    }
    EXPECT_EQ(back.frames, 130);
    ASSERT_TRUE(back.finalDigest);
    // Writing the parsed recording again also covers what is not compared one by one above, such
    // as the fields of the final digest.
    EXPECT_EQ(back.ToText(), text) << "written again, the same lines";
}

TEST(PlayRecordingTest, EachLineIsOneJsonObjectAndTextFilesStayReadable) {
    const std::string text = Sample().ToText();
    // rfind with position 0 can match only at the very start, so this checks how the text begins
    // without searching the rest.
    EXPECT_EQ(text.rfind("{\"recording\":\"pelto\",\"format\":1,", 0), 0u) << text.substr(0, 80);
    EXPECT_NE(text.find("{\"file\":\"prefs.json\",\"text\":\"{\\\"a\\\":1}\\n\"}\n"), std::string::npos);
    EXPECT_NE(text.find("{\"file\":\"blob.bin\",\"base64\":"), std::string::npos);
    EXPECT_NE(text.find("{\"f\":2,\"down\":[270.5,"), std::string::npos);
    EXPECT_NE(text.find("{\"f\":70,\"keyDown\":\"Escape\"}"), std::string::npos);
    EXPECT_NE(text.find("{\"f\":80,\"pause\":true}"), std::string::npos);
    EXPECT_NE(text.find("{\"f\":80,\"size\":[600,1000]}"), std::string::npos);
    // The digest of frame 60 between the events of frames 2 and 61.
    EXPECT_LT(text.find("{\"f\":2,\"move\""), text.find("{\"f\":60,\"digest\""));
    // Events and digests share one stream ordered by frame, so a reader can take the lines as they
    // come.
    EXPECT_LT(text.find("{\"f\":60,\"digest\""), text.find("{\"f\":61,\"up\""));
    // The search starts before the closing newline and so finds the one that ends the line before.
    // In "a\nb\n" it starts at index 2, finds index 1 and leaves "b\n".
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1),
              "{\"end\":130,\"digest\":{\"state\":\"Result\"}}\n");
}

TEST(PlayRecordingTest, EveryKeyHasANameThatReadsBackAsIt) {
    // Running up to Count means that a newly added key is tested without a change here. Two keys
    // sharing a name would fail, since the name can read back as only one of them.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto key = static_cast<KeyCode>(i);
        const std::string name = PlayRecording::KeyName(key);
        EXPECT_NE(name, "None");
        EXPECT_EQ(PlayRecording::KeyFromName(name), key) << name;
    }
    EXPECT_EQ(PlayRecording::KeyName(KeyCode::Alpha7), "Alpha7");
    // An unknown name gives None instead of throwing; Parse turns that into an error of its own,
    // as the bad files show.
    EXPECT_EQ(PlayRecording::KeyFromName("Hyper"), KeyCode::None);
}

// `says` is only a fragment of the expected message, so a case need not repeat the file name in
// front of it.
struct BadFile {
    const char* what;
    std::string text;
    const char* says;
};

TEST(PlayRecordingTest, EachKindOfBadFileGetsOneClearError) {
    const std::string good = Sample().ToText();
    const std::string header = good.substr(0, good.find('\n') + 1);
    const std::string withoutEnd = good.substr(0, good.rfind("{\"end\""));
    std::string newer = good;
    // The 10 is the length of the piece being replaced, quotes included, so only the format number
    // changes.
    newer.replace(newer.find("\"format\":1"), 10, "\"format\":2");
    // Cutting 9 characters off the good text ends it inside the last line, just after the R of
    // "Result". Dropping the whole end line is a separate case, since each line left is then
    // complete. The name "../prefs.json" is refused because restoring writes files by these names
    // into a folder.
    const std::vector<BadFile> cases = {
        {"an empty file", "", "not a recording of a play (it is empty)"},
        {"a picture", "\x89PNG\r\n\x1a\n....", "not a recording of a play"},
        {"a summary line", "{\"mode\":\"snowball\",\"state\":\"Result\"}\n", "not a recording of a play"},
        {"no end line", withoutEnd, "cut short after line"},
        {"a last line cut in two", good.substr(0, good.size() - 9), "cut short in line"},
        {"a newer format", newer, "made by a newer pelto (recording format 2; this build reads format 1"},
        {"a header without a seed", "{\"recording\":\"pelto\",\"format\":1}\n{\"end\":0}\n",
         "line 1: \"game\" is missing"},
        {"an event that is none", header + "{\"f\":3,\"jump\":true}\n{\"end\":5}\n",
         "line 2: neither an input event nor a digest"},
        {"frames out of order", header + "{\"f\":3,\"pause\":true}\n{\"f\":2,\"pause\":false}\n{\"end\":5}\n",
         "line 3: frame 2 comes after frame 3"},
        {"an event after the end", header + "{\"f\":9,\"pause\":true}\n{\"end\":5}\n",
         "line 3: the end comes before frame 9"},
        {"an unknown key", header + "{\"f\":3,\"keyDown\":\"Hyper\"}\n{\"end\":5}\n",
         "line 2: no key is called \"Hyper\""},
        {"a file outside the folder", header + "{\"file\":\"../prefs.json\",\"text\":\"\"}\n{\"end\":0}\n",
         "line 2: the file name \"../prefs.json\" is not a plain file name"},
        {"a line after the end", good + "{\"f\":200,\"pause\":true}\n", "nothing may follow the end line"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            PlayRecording::Parse(c.text, "play.jsonl");
            // Reached only if Parse accepted the bad text. Only PlayRecording::Error is caught
            // below, so an exception of another type fails the test as well.
            ADD_FAILURE() << "read without complaint";
        } catch (const PlayRecording::Error& e) {
            const std::string message = e.what();
            // The name given to Parse must open the message, to tell the player which file is
            // meant.
            EXPECT_EQ(message.rfind("play.jsonl: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << "one line: " << message;
        }
    }
}

TEST(PlayRecordingTest, AMissingFileSaysSo) {
    test::TempDir dir;
    // The inner catch looks at the message and throws again, so that the outer check can still see
    // the type. If nothing is thrown at all, the outer check fails.
    EXPECT_THROW(
        {
            try {
                PlayRecording::Read(dir.path() / "none.jsonl");
            } catch (const PlayRecording::Error& e) {
                EXPECT_NE(std::string(e.what()).find("none.jsonl: no such file"), std::string::npos);
                throw;
            }
        },
        PlayRecording::Error);
}

TEST(PlayRecordingTest, TheDataFolderIsKeptWithoutPicturesSoundsOrBigFilesAndComesBackTheSame) {
    test::TempDir from, to;
    Files::WriteAllTextAtomic(from.path() / "prefs.json", "{\"mode\":\"runner\"}");
    // The length is given because the third byte is zero and would otherwise end the string early.
    Files::WriteAllTextAtomic(from.path() / "Main_Data.dat", std::string("\x01\x02\0\x03", 4));
    Files::WriteAllTextAtomic(from.path() / "shot.png", "picture");
    Files::WriteAllTextAtomic(from.path() / "sound.wav", "sound");
    // One byte over 1 MiB, 1048577 in all, which is enough for the snapshot to leave it out.
    Files::WriteAllTextAtomic(from.path() / "huge.txt", std::string((1 << 20) + 1, 'x'));
    // A subfolder must neither stop the snapshot nor have its files taken along.
    std::filesystem::create_directory(from.path() / "unreadable");
    Files::WriteAllTextAtomic(from.path() / "unreadable" / "old.txt", "old");

    const std::vector<PlayRecording::File> files = PlayRecording::SnapshotDataFolder(from.path());
    // Of the six files written, only two are kept. The list is ordered by name, with the capital M
    // before the small p.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "Main_Data.dat");
    EXPECT_EQ(files[1].name, "prefs.json");
    // A folder that does not exist counts as an empty one and is no error.
    EXPECT_TRUE(PlayRecording::SnapshotDataFolder(from.path() / "absent").empty());

    PlayRecording::RestoreDataFolder(files, to.path());
    EXPECT_EQ(Files::ReadAllText(to.path() / "prefs.json"), "{\"mode\":\"runner\"}");
    // Comparing with the full four bytes shows that the zero byte in the middle came through.
    EXPECT_EQ(Files::ReadAllText(to.path() / "Main_Data.dat"), std::string("\x01\x02\0\x03", 4));
}

struct Difference {
    const char* what;
    std::vector<SummaryField> replayed;
    const char* says;
};

TEST(PlayRecordingTest, ADigestThatDiffersSaysInWhatFirst) {
    // The order here is the order of comparing: when several fields differ, the earliest of these
    // is reported.
    const std::vector<SummaryField> recorded = {
        {"state", std::string("Running")}, {"ballX", 1.5}, {"knockdowns", int64_t{3}}};
    // Numbers are compared without tolerance, so 1.5000001 against 1.5 is a difference. With two
    // fields off only the state is named, and a field that the recording lacks is reported too,
    // not passed over.
    const std::vector<Difference> cases = {
        {"the same", recorded, ""},
        {"a float a bit off",
         {{"state", std::string("Running")}, {"ballX", 1.5000001}, {"knockdowns", int64_t{3}}},
         "ballX is 1.5000001, recorded 1.5"},
        {"two fields off",
         {{"state", std::string("Goal")}, {"ballX", 2.0}, {"knockdowns", int64_t{3}}},
         "state is \"Goal\", recorded \"Running\""},
        {"a field missing",
         {{"state", std::string("Running")}, {"ballX", 1.5}},
         "knockdowns is missing, recorded 3"},
        {"a field more",
         {{"state", std::string("Running")}, {"ballX", 1.5}, {"knockdowns", int64_t{3}}, {"hp", int64_t{9}}},
         "hp is 9, not in the recording"},
    };
    for (const Difference& c : cases) {
        SCOPED_TRACE(c.what);
        // The replayed fields go first; swapped, the message would give the recorded value as the
        // replay's.
        EXPECT_EQ(PlayReplayer::Compare(c.replayed, recorded), c.says);
    }
}

} // namespace
} // namespace pelto
