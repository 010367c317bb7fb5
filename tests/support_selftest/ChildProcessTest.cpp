// The tests' one way of starting programs: what the child gets (its
// arguments, environment, folder, descriptors, limits and user), what the
// test reads of it, and a program that cannot be started told apart from
// one that failed.

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ripple::test {
namespace {

// Words appended to arguments after the script become its $0, $1 and so on, as
// ArgumentsArriveAsTheyAre uses them.
ChildOptions shell(const std::string& script) {
    ChildOptions options;
    options.arguments = {"sh", "-c", script};
    return options;
}

struct Finished {
    int status;
    std::string output;
    std::string error;
};

// Output and error are taken only after wait() has returned. The raw wait status goes through
// exitStatusOf, so a script's "exit 3" arrives here as 3.
Finished run(const ChildOptions& options, Reading reading = Reading::OutputAndError) {
    ChildProcess child(options, reading);
    const int status = child.wait();
    return {exitStatusOf(status), child.output(), child.error()};
}

TEST(ChildProcess, ReadsOutputAndErrorApartAndTheExitStatus) {
    const Finished run1 = run(shell("echo out; echo err >&2; exit 3"));
    EXPECT_EQ(run1.status, 3);
    EXPECT_EQ(run1.output, "out\n");
    EXPECT_EQ(run1.error, "err\n");
}

// The four bytes of "out\n" fit in the pipe's buffer, so the child can write them and end before
// the test reads anything.
TEST(ChildProcess, ReadingErrorAloneSendsOutputWhereTheOptionsSay) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ChildOptions options = shell("echo out; echo err >&2");
    options.output = ends[1];
    const Finished ran = run(options, Reading::Error);
    ::close(ends[1]);
    // Zero-filled and longer than the expected text, so what read() puts in it is still a
    // terminated string.
    char said[16] = {};
    EXPECT_EQ(::read(ends[0], said, sizeof said), 4);
    ::close(ends[0]);
    EXPECT_EQ(std::string(said), "out\n");
    EXPECT_EQ(ran.output, "");
    EXPECT_EQ(ran.error, "err\n");
}

TEST(ChildProcess, WithoutOptionsItsStandardStreamsAreNothing) {
    // Not this process's: a test's own output stays its own.
    const pid_t child = startChild(shell("test \"$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) "
                                         "$(readlink /proc/$$/fd/2)\" = '/dev/null /dev/null /dev/null'"));
    ASSERT_GT(child, 0);
    EXPECT_EQ(waitForChild(child), 0);
}

TEST(ChildProcess, StandardErrorOnATerminalOnlyWhenAsked) {
    // "test -t 2" exits with 0 when descriptor 2 is a terminal and with 1 when it is not, so the
    // exit status alone tells the two readings apart.
    EXPECT_EQ(run(shell("test -t 2"), Reading::ErrorOnTerminal).status, 0);
    EXPECT_EQ(run(shell("test -t 2"), Reading::Error).status, 1);
    const Finished said = run(shell("echo seen >&2"), Reading::ErrorOnTerminal);
    // Searched for and not compared whole: a terminal commonly turns "\n" into "\r\n" on the way
    // out.
    EXPECT_NE(said.error.find("seen"), std::string::npos) << said.error;
}

TEST(ChildProcess, WaitsForTextAsItComes) {
    // The child goes on until it is ended: it reads a pipe the test never writes.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    // The read blocks only while a write end of the pipe is open. The test therefore keeps ends[1]
    // until after wait(): closed sooner, the shell would see the end of the file and exit by
    // itself, and WIFSIGNALED below would be false.
    ChildOptions options = shell("echo ready; echo set >&2; read never <&7");
    options.passed = std::pair{ends[0], 7};
    ChildProcess child(options, Reading::OutputAndError);
    ::close(ends[0]);
    ASSERT_TRUE(child.waitForOutput("ready\n"));
    ASSERT_TRUE(child.waitForError("set\n"));
    child.signal(SIGTERM);
    const int status = child.wait();
    ::close(ends[1]);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_FALSE(child.waitForOutput("more")) << "the output has ended";
}

TEST(ChildProcess, EnvironmentAndFolderAreTheOptionsOnes) {
    ::setenv("RIPPLE_CHILD_KEPT", "kept", 1);
    ::setenv("RIPPLE_CHILD_DROPPED", "there", 1);
    const TempDir folder;
    // ${NAME-word} gives the word only when the variable is unset, so one passed on as an empty
    // string would not print "dropped". pwd -P resolves symbolic links, which is why the expected
    // path is made canonical too.
    ChildOptions options =
        shell("echo \"$RIPPLE_CHILD_KEPT ${RIPPLE_CHILD_DROPPED-dropped} $RIPPLE_CHILD_SET\"; pwd -P");
    // nullopt takes a variable out, a string sets it, and a variable not named here is inherited:
    // one case of each.
    options.environment = environmentWith({{"RIPPLE_CHILD_DROPPED", std::nullopt}, {"RIPPLE_CHILD_SET", "set"}});
    options.workingDirectory = folder.path();
    const Finished ran = run(options);
    ::unsetenv("RIPPLE_CHILD_KEPT");
    ::unsetenv("RIPPLE_CHILD_DROPPED");
    EXPECT_EQ(ran.output, "kept dropped set\n" + std::filesystem::canonical(folder.path()).string() + "\n");
}

TEST(ChildProcess, ArgumentsArriveAsTheyAre) {
    ChildOptions options = shell("printf '%s|' \"$@\"");
    // The first "sh" becomes $0, so "$@" starts at "two words". printf repeats its format for each
    // argument: four arguments give four bars, and the empty last one shows as the "||" at the
    // end.
    options.arguments.insert(options.arguments.end(), {"sh", "two words", "line\nbreak", "'quoted'", ""});
    EXPECT_EQ(run(options).output, "two words|line\nbreak|'quoted'||");
}

// Under another number, or under its own: close-on-exec as every
// descriptor of the test's is, it is open in the program all the same.
class PassedDescriptor : public ::testing::TestWithParam<bool> {};

TEST_P(PassedDescriptor, ArrivesUnderTheAskedNumber) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    // With true, source and target are the same descriptor. dup2() onto itself changes nothing and
    // leaves close-on-exec set, so this case cannot rest on dup2() alone as the move to 9 can.
    const int number = GetParam() ? ends[1] : 9;
    ChildOptions options = shell("echo passed >&" + std::to_string(number));
    options.passed = std::pair{ends[1], number};
    const pid_t child = startChild(options);
    ::close(ends[1]);
    ASSERT_GT(child, 0);
    EXPECT_EQ(waitForChild(child), 0);
    char said[16] = {};
    EXPECT_EQ(::read(ends[0], said, sizeof said), 7);
    ::close(ends[0]);
    EXPECT_EQ(std::string(said), "passed\n");
}

INSTANTIATE_TEST_SUITE_P(Numbers, PassedDescriptor, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "ItsOwn" : "Another");
                         });

TEST(ChildProcess, LimitsAreSetInTheChildOnly) {
    // The shell prints the limits it inherited: 1 GiB is 1024 * 1024 = 1048576 KiB, and 1 MiB is
    // 1048576 / 512 = 2048 blocks.
    ChildOptions options = shell("ulimit -v; ulimit -f");
    options.memoryLimit = 1024LL * 1024 * 1024;
    options.fileSizeLimit = 1024LL * 1024;
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    EXPECT_EQ(run(options).output, "1048576\n2048\n") << "KiB and blocks of 512 bytes, as the shell counts";
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
}

TEST(ChildProcess, UnprivilegedRunsAsNobodyInNoGroupWhenTheTestIsRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can change its user";
    // A group of root's that nobody must not keep (this test's process is
    // its own: the change goes with it).
    const gid_t rootsGroup = 4242;
    // Supplementary groups are inherited across fork and exec, so 4242 would turn up in the
    // child's "id -G" unless it is dropped on the way.
    ASSERT_EQ(::setgroups(1, &rootsGroup), 0);
    ChildOptions options;
    options.arguments = {"sh", "-c", "id -u; id -g; id -G"};
    options.unprivileged = true;
    // id -G lists the group itself and then any supplementary ones; a single number on the third
    // line means that none is left.
    EXPECT_EQ(run(options).output, "65534\n65534\n65534\n");
}

struct Unstartable {
    const char* name;
    std::vector<std::string> arguments;
    int why; // errno
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const Unstartable& c, std::ostream* out) { *out << c.name; }

class ChildThatCannotStart : public ::testing::TestWithParam<Unstartable> {};

TEST_P(ChildThatCannotStart, IsToldApartFromAProgramThatFailed) {
    ChildOptions options;
    options.arguments = GetParam().arguments;
    // Cleared first, so that a value left by an earlier call cannot pass for the expected one.
    errno = 0;
    EXPECT_EQ(startChild(options), -1);
    EXPECT_EQ(errno, GetParam().why);

    // The same failure seen through the class: the constructor does not report it, wait() gives
    // status 127 and error() holds the reason as text.
    ChildProcess child(options);
    const int status = child.wait();
    EXPECT_EQ(exitStatusOf(status), 127);
    EXPECT_NE(child.error().find("cannot start"), std::string::npos) << child.error();
}

INSTANTIATE_TEST_SUITE_P(Programs, ChildThatCannotStart,
                         ::testing::Values(Unstartable{"NotOnPath", {"ripple-no-such-program"}, ENOENT},
                                           Unstartable{"NoSuchFile", {"/nonexistent/ripple"}, ENOENT},
                                           // A folder: found by its path, refused by exec.
                                           Unstartable{"NotAProgram", {"/"}, EACCES}),
                         [](const ::testing::TestParamInfo<Unstartable>& param) {
                             // Test names may hold only letters, digits and underscores, hence
                             // names such as NotOnPath and not the program's path.
                             return std::string(param.param.name);
                         });

// The program itself can be found, so ENOENT here speaks of the folder.
TEST(ChildProcess, AWorkingDirectoryThatIsNotThereIsAStartFailure) {
    ChildOptions options = shell("true");
    options.workingDirectory = "/nonexistent";
    errno = 0;
    EXPECT_EQ(startChild(options), -1);
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
} // namespace ripple::test
