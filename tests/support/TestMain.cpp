// Test main of every suite. Points the user folders at a temporary folder so
// no test touches the real configuration, installs the scripted interaction
// and resets program-wide state before each test. Discovery (--gtest_list_tests)
// builds no application object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "GlobalState.h"
#include "Interaction.h"
#include "TestSupport.h"

#ifdef KVR_TEST_GUI
#include <QApplication>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#ifdef KVR_TEST_GUI
// Qt and the OpenGL driver keep allocations to the end of the process: a
// windowed test program built with the address sanitizer turns its leak check
// off, whatever ASAN_OPTIONS says (the sanitizer calls this at exit).
extern "C" int __lsan_is_turned_off() {
    return 1;
}
#endif

namespace {

class ResetEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        kvr::rt::resetAllState();
        kvr::test::ui().reset();
        kvr::ui::setInteraction(&kvr::test::ui());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (kvr::test::ui().pendingAnswers() != 0)
            ADD_FAILURE() << kvr::test::ui().pendingAnswers() << " queued answer(s) were never asked for";
    }
};

std::filesystem::path makeTestRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvrtest-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// Takes the locale from the environment, as the program's Qt application
// does at start-up, so that the tests meet what users meet. With
// KVR_TEST_DECIMAL_COMMA_LOCALE naming a locale (ctest's decimal-comma run of
// the readers' and writers' suites) that locale is put in place first, and it
// must really have the comma as its decimal separator: false when it is not
// installed or has none. The system's own messages (the reasons a file could
// not be written) stay in English there, as the tests expect them.
bool takeTheLocale() {
    const char* comma = std::getenv("KVR_TEST_DECIMAL_COMMA_LOCALE");
    if (comma && *comma) {
        setenv("LC_ALL", comma, 1);
        setenv("LANGUAGE", "en", 1);
    }
    const char* taken = std::setlocale(LC_ALL, "");
    if (!comma || !*comma) return true;
    const std::lconv* numbers = std::localeconv();
    if (taken && numbers && std::strcmp(numbers->decimal_point, ",") == 0) return true;
    std::fprintf(stderr,
                 "The decimal-comma locale %s is not in place (is it installed? scripts/setup generates it).\n",
                 comma);
    return false;
}

#ifdef KVR_TEST_GUI
// With KVR_TEST_OWN_X_SERVER=1 (scripts/test sets it) every windowed test
// process starts an X server of its own and points DISPLAY at it. Test
// programs run side by side, and on a shared server without a window manager
// a window another program shows takes the focus from ours: focus checks
// fail and open cell editors close. The server dies with this process.
struct OwnXServer {
    pid_t pid = -1;
    ~OwnXServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    bool start() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        const pid_t parent = getpid();
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            close(fds[0]);
            const int fd = dup(fds[1]);  // without close-on-exec
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fdText = std::to_string(fd);
            execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            std::fprintf(stderr, "Could not start an X server of the test's own (is Xvfb installed?).\n");
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
};
#endif

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    if (!takeTheLocale() && !GTEST_FLAG_GET(list_tests)) return 1;

    const auto root = makeTestRoot();
    for (const char* sub : {"config", "data", "runtime", "home", "docs", "tmp"})
        std::filesystem::create_directories(root / sub);
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root / "docs").c_str(), 1);
    setenv("KVR_CONFIG_DIR", (root / "config").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("KVR_TEST_ROOT", (root / "tmp").c_str(), 1);

    kvr::test::ui().onUnexpected = [](const std::string& what) { ADD_FAILURE() << what; };
    kvr::ui::setInteraction(&kvr::test::ui());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetEachTest);

    int rc;
#ifdef KVR_TEST_GUI
    // InitGoogleMock has taken the gtest flags out of argv: ask gtest.
    if (GTEST_FLAG_GET(list_tests)) {
        rc = RUN_ALL_TESTS();
    } else {
        OwnXServer server;
        const char* own = std::getenv("KVR_TEST_OWN_X_SERVER");
        if (own && std::strcmp(own, "1") == 0 && !server.start()) return 1;
        QApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
#else
    rc = RUN_ALL_TESTS();
#endif
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return rc;
}
