/*
 * Checks the file layer against a real temporary folder: atomic writes, bounded reads, moves that
 * never replace, and the clearing of temporaries left by dead processes. Failures that are hard to
 * cause for real, such as a full disk, come from a fault hook that is asked before an operation
 * and can answer with an errno value. That hook is shared by all of Files, so it has to be cleared
 * before normal work resumes. Errors arrive as IOException, and the last tests pin down how errno
 * values become its result codes and message.
 */
#include "Engine/Storage/Files.h"
#include "Engine/Storage/IOException.h"
#include "Engine/Storage/UnsuitableFileException.h"

#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pelto {
namespace {

namespace fs = std::filesystem;

class FilesTest : public testing::Test {
protected:
    // Runs even when a test stops early. A hook left in place would reach into the next test, and
    // one that captured locals by reference would outlive them.
    void TearDown() override { Files::SetFaultHook(nullptr); }

    fs::path File(const std::string& name) const { return dir.path() / name; }

    // Lists the names directly inside the folder, so comparing the whole set also reveals a
    // temporary file that was left behind.
    std::set<std::string> FolderContents() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    test::TempDir dir;
};

TEST_F(FilesTest, AtomicWriteCreatesThenReplacesTheFileAndLeavesNothingElse) {
    const fs::path file = File("data.json");
    Files::WriteAllTextAtomic(file, "first");
    EXPECT_EQ(Files::ReadAllText(file), "first");
    // The length is given because the text would otherwise end at the NUL. It counts 15 characters
    // before it, the NUL itself and 5 after.
    Files::WriteAllTextAtomic(file, std::string("second, with a \0 byte", 21));
    EXPECT_EQ(Files::ReadAllText(file), std::string("second, with a \0 byte", 21));
    EXPECT_EQ(FolderContents(), std::set<std::string>{"data.json"});
}

TEST_F(FilesTest, FailedWriteOrRenameKeepsTheOldFileAndRemovesTheTemporaryOne) {
    struct Case {
        const char* name;
        FileOp failing;
        int error;
        int hresult;
        const char* text;
    };
    // The codes have their top bit set and do not fit a positive int, so they are cast to match
    // what HResult returns. A full disk is tried at both steps, since the old file must survive
    // either one.
    const Case cases[] = {
        {"disk full while writing", FileOp::Write, ENOSPC, static_cast<int>(0x80070070u),
         "No space left on device"},
        {"quota exceeded while writing", FileOp::Write, EDQUOT, static_cast<int>(0x80070027u), "quota"},
        {"rename refused", FileOp::Rename, EACCES, static_cast<int>(0x80070005u), "Permission denied"},
        {"disk full while renaming", FileOp::Rename, ENOSPC, static_cast<int>(0x80070070u), "No space"},
    };
    const fs::path file = File("prefs.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Files::SetFaultHook(nullptr);
        // The old content has to be written with no hook set, or this call would fail instead of
        // the one under test.
        Files::WriteAllTextAtomic(file, "old text");
        std::set<FileOp> asked;
        Files::SetFaultHook([&](FileOp op, const fs::path& path) {
            asked.insert(op);
            // The hook is told the final path, not that of the temporary file, in every operation
            // it is asked about.
            EXPECT_EQ(path, file);
            // Zero lets the operation go ahead; any other value is taken as the errno it failed
            // with.
            return op == c.failing ? c.error : 0;
        });
        try {
            Files::WriteAllTextAtomic(file, "new text");
            ADD_FAILURE() << "the write did not fail";
        } catch (const IOException& e) {
            EXPECT_EQ(e.HResult(), c.hresult);
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
        }
        // Shows that the write got as far as the chosen step and did not fail earlier for another
        // reason.
        EXPECT_TRUE(asked.contains(c.failing));
        Files::SetFaultHook(nullptr);
        EXPECT_EQ(Files::ReadAllText(file), "old text");
        EXPECT_EQ(FolderContents(), std::set<std::string>{"prefs.json"});
    }
}

TEST_F(FilesTest, WriteIntoAMissingFolderFailsWithPathNotFoundAndCreatesNothing) {
    const fs::path file = File("missing") / "data.json";
    try {
        Files::WriteAllTextAtomic(file, "text");
        FAIL() << "the write did not fail";
    } catch (const IOException& e) {
        // This is the code for ENOENT, the same as for a missing file; 0x80070003 belongs to
        // ENOTDIR, as the mapping test shows.
        EXPECT_EQ(e.HResult(), static_cast<int>(0x80070002u));
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
    }
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(FilesTest, ReadingAMissingFileIsAnErrorNamingTheFile) {
    const fs::path file = File("absent.json");
    EXPECT_FALSE(Files::Exists(file));
    try {
        Files::ReadAllText(file);
        FAIL() << "the read did not fail";
    } catch (const IOException& e) {
        EXPECT_EQ(e.HResult(), static_cast<int>(0x80070002u));
        EXPECT_NE(std::string(e.what()).find("absent.json"), std::string::npos);
    }
}

TEST_F(FilesTest, ReadsCanBeMadeToFail) {
    const fs::path file = File("data.json");
    Files::WriteAllTextAtomic(file, "text");
    // Only reads are made to fail, and the file was written beforehand, so the error cannot come
    // from the write.
    Files::SetFaultHook([](FileOp op, const fs::path&) { return op == FileOp::Read ? EIO : 0; });
    try {
        Files::ReadAllText(file);
        FAIL() << "the read did not fail";
    } catch (const IOException& e) {
        EXPECT_EQ(e.HResult(), static_cast<int>(0x8007045Du));
    }
    Files::SetFaultHook(nullptr);
    EXPECT_EQ(Files::ReadAllText(file), "text");
}

TEST_F(FilesTest, ReadingAFolderIsAnError) {
    // The next test expects UnsuitableFileException for a folder as well, so that type has to be
    // catchable as IOException.
    EXPECT_THROW(Files::ReadAllText(dir.path()), IOException);
}

TEST_F(FilesTest, OnlyRegularFilesOfASaneSizeAreRead) {
    struct Case {
        const char* name;
        // Builds the file at the path it is given and returns the path to read. Being a function,
        // it does its work only when the loop reaches its row.
        std::function<fs::path(const fs::path&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"a link to /dev/zero",
         [](const fs::path& p) {
             // The link itself is small, so the check has to look at what it leads to: a device
             // that never reaches an end.
             fs::create_symlink("/dev/zero", p);
             return p;
         },
         "not a regular file"},
        {"a pipe",
         [](const fs::path& p) {
             // Opening a pipe for reading normally waits for a writer, and there is none here. The
             // type has to be noticed without such a wait, or the test would hang.
             EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
             return p;
         },
         "not a regular file"},
        {"a folder",
         [](const fs::path& p) {
             fs::create_directory(p);
             return p;
         },
         "it is a folder"},
        {"a file above the limit",
         [](const fs::path& p) {
             // One byte above the limit is the smallest size that must be refused.
             std::ofstream(p) << std::string(Files::MaxStoredFileBytes + 1, 'x');
             return p;
         },
         "far more than"},
        {"a sparse file of 3 GB",
         [](const fs::path& p) {
             std::ofstream(p).close();
             // Sets the length to 3221225472 bytes without writing any data, so the size must be
             // judged before reading. The shift is done in unsigned long long because the result
             // does not fit an int.
             fs::resize_file(p, 3ull << 30);
             return p;
         },
         "far more than"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each case its own name, so no case finds the file of an earlier one.
        const fs::path path = c.make(File("case" + std::to_string(n++)));
        try {
            Files::ReadAllText(path);
            ADD_FAILURE() << "the read did not fail";
        } catch (const UnsuitableFileException& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    std::ofstream(File("limit")) << std::string(64, 'x');
    // The second argument replaces the default limit. The limit is inclusive: 64 bytes pass at 64
    // and are refused at 63.
    EXPECT_EQ(Files::ReadAllText(File("limit"), 64), std::string(64, 'x')) << "the limit itself is allowed";
    EXPECT_THROW(Files::ReadAllText(File("limit"), 63), UnsuitableFileException);
}

TEST_F(FilesTest, TemporaryFilesOfDeadWritersAreRemovedAndOthersKept) {
    // A child that has exited is a writer that died before its rename.
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips exit handlers and does not flush output buffers
    // copied from the parent.
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    // Until it is waited for, an exited child still holds its process id and could pass for a
    // living writer.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
    // Only the first two are leftovers: they end in a dead process id, a dash, a number and .tmp.
    // The third belongs to this running process, and "a.b-c.tmp" has the dash but no process id.
    for (const std::string& name :
         std::vector<std::string>{"Main_Data.pelto." + dead + "-0.tmp", "prefs.json." + dead + "-12.tmp",
                                  "Main_Data.pelto." + alive + "-1.tmp", "notes.tmp", "a.b-c.tmp",
                                  "Main_Data.pelto", "prefs.json"}) {
        std::ofstream(File(name)) << "x";
    }
    // The name fits the pattern with a dead id, but it is a folder and must be kept.
    fs::create_directory(File("folder." + dead + "-3.tmp"));
    EXPECT_EQ(Files::RemoveDeadTemporaries(dir.path()), 2);
    EXPECT_EQ(FolderContents(),
              (std::set<std::string>{"Main_Data.pelto." + alive + "-1.tmp", "notes.tmp", "a.b-c.tmp",
                                     "Main_Data.pelto", "prefs.json", "folder." + dead + "-3.tmp"}));
    // A folder that does not exist counts as having nothing to remove, not as an error.
    EXPECT_EQ(Files::RemoveDeadTemporaries(dir.path() / "missing"), 0);
}

TEST_F(FilesTest, MoveRenamesButNeverReplacesAFile) {
    Files::WriteAllTextAtomic(File("a"), "a");
    Files::WriteAllTextAtomic(File("b"), "b");
    // A plain POSIX rename would replace b without a word, so the refusal has to be made
    // deliberately.
    EXPECT_THROW(Files::Move(File("a"), File("b")), IOException);
    EXPECT_EQ(Files::ReadAllText(File("b")), "b");
    Files::Move(File("a"), File("c"));
    EXPECT_EQ(FolderContents(), (std::set<std::string>{"b", "c"}));
    EXPECT_EQ(Files::ReadAllText(File("c")), "a");
}

TEST(IOExceptionTest, ErrnoValuesMapToTheEngineResultCodes) {
    struct Case {
        int error;
        unsigned hresult;
    };
    // EACCES and EPERM share one code. EPROTO and 0 stand for values without a code of their own,
    // which fall back to 0x80004005.
    const Case cases[] = {
        {ENOSPC, 0x80070070u}, {EDQUOT, 0x80070027u}, {ENOENT, 0x80070002u}, {ENOTDIR, 0x80070003u},
        {EACCES, 0x80070005u}, {EPERM, 0x80070005u},  {EROFS, 0x80070013u},  {EEXIST, 0x80070050u},
        {EIO, 0x8007045Du},    {EPROTO, 0x80004005u}, {0, 0x80004005u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(static_cast<unsigned>(IOException::HResultFromErrno(c.error)), c.hresult);
    }
}

TEST(IOExceptionTest, MessageNamesTheActionTheFileAndTheSystemError) {
    IOException e = IOException::FromErrno(ENOSPC, "write", "/data/Main_Data.pelto");
    EXPECT_STREQ(e.what(), "cannot write /data/Main_Data.pelto: No space left on device");
    // The low 16 bits hold the error number: 0x80070070 leaves 0x70, which is 112.
    EXPECT_EQ(e.HResult() & 0xFFFF, 112);
}

} // namespace
} // namespace pelto
