// The staged file both the BMP writer and the exporter write through: made
// where no one can have prepared it, with an ordinary file's mode, and made
// durable in order before its name points at it.

#include "tests/support/BmpBytes.h"
#include "tests/support/TempDir.h"

#include "platform/BmpWriter.h"
#include "platform/DefaultPalette.h"
#include "platform/Failure.h"
#include "platform/StagedFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ripple::test {
namespace {

namespace fs = std::filesystem;

const Bytes kNew{'n', 'e', 'w'};

// The commit gives the file its target name; a StagedFile destroyed without it leaves nothing
// behind.
void writeStaged(const fs::path& target) {
    StagedFile file(target);
    file.write(kNew.data(), kNew.size());
    file.commit();
}

// A 2x2 picture through the BMP writer.
void writeBmpFile(const fs::path& target) {
    // The grid refers to these bytes, so they must live until the writer returns.
    std::vector<std::uint8_t> pixels{1, 2, 3, 4};
    writeIndexedBmp(target, ByteGrid(pixels.data(), 2, 2, 2), defaultPalette());
}

// One way of producing a file at a path, so that the same tests run against both writers. PrintTo
// lets a failing test show the name rather than the raw bytes of the struct.
struct Writer {
    const char* name;
    std::function<void(const fs::path&)> write;
    friend void PrintTo(const Writer& c, std::ostream* os) { *os << c.name; }
};

class StagedWriters : public testing::TestWithParam<Writer> {};

// The names the writers once used (the target's name and this process's
// id): whoever could create files in the folder could plant a link there.
std::vector<std::string> predictableNames(const std::string& target) {
    // The writers run inside the test process, so its own id is the one such names would contain.
    const std::string pid = std::to_string(::getpid());
    return {"." + target + ".part-" + pid, "." + target + ".tmp-" + pid};
}

TEST_P(StagedWriters, FollowNoLinkPlantedAtAPredictableName) {
    TempDir dir;
    const fs::path victim = dir.path() / "victim";
    const Bytes precious{'k', 'e', 'e', 'p'};
    writeBytes(victim, precious);
    // A writer that opened one of these names without insisting on a new file would follow the
    // link and overwrite the victim.
    for (const std::string& name : predictableNames("out.bmp")) fs::create_symlink(victim, dir.path() / name);

    GetParam().write(dir.path() / "out.bmp");
    EXPECT_EQ(readBytes(victim), precious);
    // Renaming a planted link to the target would leave a link here, so the result must be a file
    // of its own.
    EXPECT_FALSE(fs::is_symlink(dir.path() / "out.bmp"));
    for (const std::string& name : predictableNames("out.bmp")) {
        EXPECT_TRUE(fs::is_symlink(dir.path() / name)) << name;
    }
}

// A run that was killed leaves its staging file; it is not ours to use.
TEST_P(StagedWriters, NeverTakeAStagingFileLeftByAnEarlierRun) {
    TempDir dir;
    const Bytes leftOver{'h', 'a', 'l', 'f'};
    std::vector<std::string> left = predictableNames("out.bmp");
    // mkostemp replaces six trailing X characters, hence the six characters at the end.
    left.push_back(".out.bmp.AbC123"); // as mkostemp names them
    for (const std::string& name : left) writeBytes(dir.path() / name, leftOver);

    GetParam().write(dir.path() / "out.bmp");
    EXPECT_NE(readBytes(dir.path() / "out.bmp"), leftOver);
    for (const std::string& name : left) EXPECT_EQ(readBytes(dir.path() / name), leftOver) << name;
    std::vector<std::string> expected = left;
    expected.push_back("out.bmp");
    // The comparison depends on order, so the expected names are sorted before they are set
    // against the listing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected) << "nothing else left";
}

// The staging file starts with mode 0600, so the finished file gets its usual mode only if the
// writer sets it, taking the process's umask into account.
TEST_P(StagedWriters, GiveTheFileTheModeANewFileGets) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}, mode_t{077}}) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
        TempDir dir;
        // The umask belongs to the whole process, so the old one is kept and put back once the
        // file is written.
        const mode_t before = ::umask(mask);
        GetParam().write(dir.path() / "out.bmp");
        ::umask(before);
        struct stat status {};
        ASSERT_EQ(::stat((dir.path() / "out.bmp").c_str(), &status), 0);
        // 07777 drops the file type from st_mode. A umask of 022 must give 0644, 027 gives 0640, 0
        // gives 0666 and 077 gives 0600.
        EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, StagedWriters,
                         testing::Values(Writer{"StagedFile", writeStaged}, Writer{"BmpWriter", writeBmpFile}),
                         [](const testing::TestParamInfo<Writer>& param) { return std::string(param.param.name); });

// The real calls, each noted as it is made; failing names the one to fail.
class NotedCalls : public StagingCalls {
public:
    explicit NotedCalls(std::string failing = "") : failing_(std::move(failing)) {}
    // Mutable because the overridden calls are const yet have to record themselves.
    mutable std::vector<std::string> made;

    ssize_t write(int fd, const void* bytes, std::size_t size) const override {
        return note("write") ? StagingCalls::write(fd, bytes, size) : -1;
    }
    int syncFile(int fd) const override { return note("syncFile") ? StagingCalls::syncFile(fd) : -1; }
    int rename(const char* from, const char* to) const override {
        return note("rename") ? StagingCalls::rename(from, to) : -1;
    }
    int syncFolder(int fd) const override { return note("syncFolder") ? StagingCalls::syncFolder(fd) : -1; }

private:
    // Notes the call before deciding its fate, so a call made to fail appears in the list too. On
    // failure it sets errno as a system call would, and the caller then returns -1 without
    // touching the file.
    bool note(const std::string& call) const {
        made.push_back(call);
        if (call != failing_) return true;
        errno = EIO;
        return false;
    }
    std::string failing_;
};

TEST(StagedFile, SyncsTheDataBeforeTheRenameAndTheFolderAfter) {
    TempDir dir;
    const NotedCalls calls;
    // Declared before the file, so it is destroyed after it; the file keeps using this object for
    // its calls.
    StagedFile file(dir.path() / "out.png", calls);
    file.write(kNew.data(), 1);
    file.write(kNew.data() + 1, 2);
    // Each write reaches the system at once and in its own call, with no sync or rename before the
    // commit.
    EXPECT_EQ(calls.made, (std::vector<std::string>{"write", "write"}));
    file.commit();
    // Syncing the data first means that after a crash the name cannot point at contents that never
    // reached the disk. The rename itself is a change to the folder, so the folder is synced last.
    EXPECT_EQ(calls.made, (std::vector<std::string>{"write", "write", "syncFile", "rename", "syncFolder"}));
    EXPECT_EQ(readBytes(dir.path() / "out.png"), kNew);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.png"});
}

// Data that could not be made durable never take the target's name.
TEST(StagedFile, FailedSyncLeavesTheTargetAsItWasAndNothingBeside) {
    TempDir dir;
    const Bytes old{'o', 'l', 'd'};
    writeBytes(dir.path() / "out.png", old);
    {
        // The inner block ends the life of the file before the folder is listed, so its cleanup is
        // part of what is checked.
        const NotedCalls calls("syncFile");
        StagedFile file(dir.path() / "out.png", calls);
        file.write(kNew.data(), kNew.size());
        try {
            file.commit();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find("out.png: cannot write: "), std::string::npos) << failure.what();
        }
        // A failed sync stops the commit: neither the rename nor the folder sync is tried, and so
        // the old target survives.
        EXPECT_EQ(calls.made, (std::vector<std::string>{"write", "syncFile"}));
    }
    EXPECT_EQ(readBytes(dir.path() / "out.png"), old);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.png"});
}

TEST(StagedFile, IsHiddenPrivateAndGoneWithoutCommit) {
    TempDir dir;
    {
        StagedFile file(dir.path() / "out.png");
        const std::string name = file.stagingPath().filename().string();
        // The staging file sits in the target's own folder because a rename cannot cross from one
        // file system to another.
        EXPECT_EQ(file.stagingPath().parent_path(), dir.path());
        // Finding the prefix at position 0 means the name starts with it; the leading dot hides
        // the file from ordinary listings.
        EXPECT_EQ(name.rfind(".out.png.", 0), 0u) << name;
        struct stat status {};
        ASSERT_EQ(::stat(file.stagingPath().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u) << "no one else reads a file before it is whole";
        // The two paths may differ as text; equivalent() compares the files they lead to.
        EXPECT_TRUE(fs::equivalent(file.descriptorPath(), file.stagingPath()));
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

} // namespace
} // namespace ripple::test
