/*
 * Checks which addresses UrlOpener accepts and how an accepted one reaches xdg-open. A table
 * drives isSafeHttpsUrl directly, while the launch tests go through openUrl, first with a
 * recording launcher put in by setUrlLauncherForTesting, then with a real process start steered
 * through PATH. Both the launcher and PATH outlive a single test, so the fixture clears the
 * launcher after each launch test, and the tests that change PATH set it again straight after the
 * call to openUrl. Log lines are counted by level to tell refusals, failed starts and successes
 * apart.
 */
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::UrlOpener;
using rotor_test::LogLines;

TEST(UrlOpener, AcceptsOnlyPlainHttpsAddresses) {
    struct Case {
        std::string url;
        bool safe;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"https://example.com/", true},
        {"https://play.example.com/store/apps/developer?id=Sky+Forge%20Games", true},
        {"https://shop.example-games.net:8443/details?id=com.example.rotor&hl=en#top", true},
        {"https://example.com/a/b;c=d/~e_f.g(h)*!$,@:/?q=1/2", true},
        {"https://10.0.0.1/path", true},
        {"http://example.com", false},
        {"HTTPS://example.com", false},
        {"https:/example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"ftp://example.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"-https://example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/a\tb", false},
        {"https://example.com/\n", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/it's", false},
        {"https://example.com/a\\b", false},
        {"https://example.com/`id`", false},
        {"https://example.com/<script>", false},
        {"https://example.com/{x}|^", false},
        {"https://example.com/caf\xc3\xa9", false},
        {"https://user@example.com/", false},
        {"https://exa_mple.com/", false},
        {"https://-example.com/", false},
        {"https://example-.com/", false},
        {"https://example..com/", false},
        {"https://.example.com/", false},
        {"https://example.com./", false},
        {"https://example.com:/", false},
        {"https://example.com:0/", false},
        {"https://example.com:65536/", false},
        {"https://example.com:123456/", false},
        {"https://example.com:80x/", false},
        {"https://example.com%2f/", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/#a#b", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UrlOpener::isSafeHttpsUrl(c.url), c.safe) << c.url;
    }
}

class UrlOpenerLaunch : public ::testing::Test {
  protected:
    // Runs even when an ASSERT ends the test early. A launcher left in place would hold references
    // to locals of a finished test.
    void TearDown() override { UrlOpener::setUrlLauncherForTesting({}); }
};

TEST_F(UrlOpenerLaunch, PassesTheAddressAsOneArgumentToXdgOpen) {
    std::vector<std::vector<std::string>> launched;
    UrlOpener::setUrlLauncherForTesting([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    LogLines log;
    // To a shell, the &, $(id) and ; would be syntax. Here they are legal URL characters and must
    // arrive unchanged in the second argument.
    const std::string url = "https://play.example.com/store/apps/details?id=com.example.rotor&x=$(id);y";
    EXPECT_TRUE(UrlOpener::openUrl(url, log.sink()));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
    EXPECT_EQ(log.count(engine::kLogInfo), 1);

    // Both addresses are refused before the launcher is called, so the launch count stays at 1 and
    // each refusal adds one warning.
    EXPECT_FALSE(UrlOpener::openUrl("https://example.com/\"; rm -rf ~", log.sink()));
    EXPECT_FALSE(UrlOpener::openUrl("--help", log.sink()));
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(log.count(engine::kLogWarning), 2);

    // The address is valid this time, so the failure comes from the launcher and is logged as an
    // error, not a warning.
    UrlOpener::setUrlLauncherForTesting([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(UrlOpener::openUrl("https://example.com/privacy", log.sink()));
    EXPECT_EQ(log.count(engine::kLogError), 1);
}

// The real start-up path, with a stand-in xdg-open on PATH that records its arguments: the address
// arrives as one argument and no shell ever sees it.
TEST_F(UrlOpenerLaunch, StartsTheOpenerWithoutAShell) {
    rotor_test::TempDir dir;
    const std::string record = dir.file("args.txt");
    const std::string script = dir.file("xdg-open");
    {
        // The inner scope closes the stream before the launch: the script must be flushed, and
        // Linux refuses to execute a file that is still open for writing.
        std::ofstream out(script);
        // The script writes its argument count and then each argument on a line to a .tmp file,
        // and renames that at the end. The record therefore appears complete, and the wait below
        // cannot read half of it.
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record << ".tmp'\nmv '" << record << ".tmp' '"
            << record << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (dir.path().string() + ":/usr/bin:/bin").c_str(), 1);

    LogLines log;
    const std::string url = "https://example.com/a?b=1&c=$(touch%20pwned);d=(x)";
    bool started = UrlOpener::openUrl(url, log.sink());
    // Put back before the ASSERT, which would leave the function on failure.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);

    // The opener runs detached; give it a moment to write its record.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the record has not appeared after 500 waits of 10 ms, about five seconds, this reads
    // nothing and the comparison below fails.
    std::ifstream in(record);
    std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "1\n" + url + "\n");
    EXPECT_EQ(log.count(engine::kLogInfo), 1);
}

TEST_F(UrlOpenerLaunch, MissingOpenerIsReportedNotFatal) {
    rotor_test::TempDir dir;
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    // The folder is empty, so the search for xdg-open finds nothing.
    setenv("PATH", dir.path().c_str(), 1);
    LogLines log;
    bool started = UrlOpener::openUrl("https://example.com/", log.sink());
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_FALSE(started);
    EXPECT_EQ(log.count(engine::kLogError), 1);
    // This is the system's text for ENOENT, so the reason for the failed start has to travel back
    // into the log.
    EXPECT_TRUE(log.contains("No such file"));
}

}  // namespace
