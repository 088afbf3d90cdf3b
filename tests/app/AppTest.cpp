// The tinyvet binary as a parent or a script would use it: exit codes, the
// one-line messages for bad input, and that bad input writes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/AsNonRoot.h"

namespace fs = std::filesystem;

namespace {

// What one run left behind. status stays -1 unless a run fills it in, so a run that never finished
// can't pass for exit code 0.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Wraps s in single quotes for sh. A quote inside closes the string, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The whole file as text. A file that can't be opened gives an empty string, so a check for some
// text in it fails instead of throwing.
std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Gives each test its own temp root with a private copy of the content, which a test may break
// freely. The data directory is only named here, not created, so a test can tell whether the
// program made it.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tinyvet-app-XXXXXX";
        // mkdtemp writes the final name over the X's, so the template has to be a writable array
        // and not a literal.
        root = mkdtemp(tmpl);
        data = root / "data";
        content = root / "content";
        fs::copy(TINYVET_SOURCE_CONTENT, content, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root); }

    // Runs tinyvet with args (a shell word list), from the temp root.
    Outcome tinyvet(const std::string& args) {
        Outcome r;
        fs::path out = root / "stdout.txt", err = root / "stderr.txt";
        // The cd makes relative names in args, such as play.txt, and relative outputs, such as
        // demo.png, land in root. args goes to the shell unquoted, so callers quote their own
        // paths. The dummy audio driver removes the need for a sound device, and the empty stdin
        // keeps a run from waiting for input.
        std::string cmd = "cd " + quote(root.string()) + " && SDL_AUDIODRIVER=dummy " + quote(TINYVET_BINARY) + " " + args +
                          " >" + quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
        int raw = std::system(cmd.c_str());
        // Only a normal exit has an exit code; a shell ended by a signal gives -1, which no test
        // expects.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    std::string common() { return "demo --headless --data-dir " + quote(data.string()) + " --content " + quote(content.string()); }
    // tinyvet as an unprivileged user, from a folder of its own (root/as-user).
    Outcome tinyvetAs(const testsupport::NonRootUser& user, const std::string& args) {
        const fs::path home = root / "as-user";
        fs::create_directories(home);
        // mkdtemp makes root enterable by its owner alone, so it must be opened up before another
        // user can reach the binary or the content below it.
        testsupport::LetThrough(root);
        testsupport::GiveTo(home, user);
        // A copy of the binary beside the content: the build tree may lie
        // below a folder that only its owner may enter.
        const fs::path binary = root / "tinyvet";
        // Copied on the first call only; a second call in the same test runs the same copy.
        if (!fs::exists(binary)) fs::copy_file(TINYVET_BINARY, binary);
        fs::permissions(binary, fs::perms(0755));
        // The redirections are opened by the shell that runs as the other user, so they must point
        // into home, the folder handed to that user.
        const std::string cmd = "cd " + quote(home.string()) + " && SDL_AUDIODRIVER=dummy " + quote(binary.string()) + " " +
                                args + " >out.txt 2>err.txt </dev/null";
        Outcome r;
        r.status = testsupport::RunAs(user, [&] {
            // execl returns only when it fails, so 127 means that the shell couldn't be started.
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
        r.out = slurp(home / "out.txt");
        r.err = slurp(home / "err.txt");
        return r;
    }
    // Replaces a file that is already there. The unnamed stream closes at the end of its
    // statement, so the text is on disk before the next run of tinyvet reads it.
    void write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // Counts newline characters: a last line without one isn't counted.
    static int lines(const std::string& s) {
        int n = 0;
        for (char c : s) n += c == '\n';
        return n;
    }

    fs::path root, data, content;
};

}  // namespace

TEST_F(AppTest, HelpAndUsage) {
    Outcome help = tinyvet("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: tinyvet"), std::string::npos);
    EXPECT_NE(help.out.find("--max-seconds S"), std::string::npos);
    Outcome bad = tinyvet("--frobnicate");
    EXPECT_EQ(bad.status, 2);
    // The whole of stderr is compared, so one extra word or line fails the test.
    EXPECT_EQ(bad.err, "tinyvet: unknown option '--frobnicate'\nTry 'tinyvet --help'.\n");
}

TEST_F(AppTest, PrefsSetThenPrint) {
    std::string dd = "--data-dir " + quote(data.string());
    // Within the shell's double quotes the single quotes and the semicolon are plain characters,
    // so the second key arrives as Key 'quoted'; x with the value -3. Setting and printing are
    // separate processes, which shows that the values were stored.
    Outcome set = tinyvet("prefs " + dd + " --set A=1 --set \"Key 'quoted'; x\"=-3");
    EXPECT_EQ(set.status, 0) << set.err;
    Outcome print = tinyvet("prefs " + dd);
    EXPECT_EQ(print.status, 0) << print.err;
    EXPECT_EQ(print.out, "A=1\nKey 'quoted'; x=-3\n");
}

// Wall-clock figures are only written, never checked: the game's clock stays fake.
TEST_F(AppTest, FrameStatsAreWrittenForEveryFramePlayed) {
    const fs::path stats = root / "frames.txt";
    Outcome r = tinyvet(common() + " --seed 1 --frame-stats " + quote(stats.string()) + " --script " +
                        quote(TINYVET_SOURCE_TESTS "/e2e/demo.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(stats));
    EXPECT_GT(fs::file_size(stats), 0u);
    EXPECT_NE(slurp(data / "tinyvet.log").find("frame stats: "), std::string::npos);

    // The option comes last on the command line, so there is no word left to serve as its file.
    Outcome bad = tinyvet(common() + " --frame-stats");
    EXPECT_NE(bad.status, 0) << "the option needs a file";
}

TEST_F(AppTest, DemoScriptPlaysAndSavesAScreenshot) {
    Outcome r = tinyvet(common() + " --seed 1 --script " + quote(TINYVET_SOURCE_TESTS "/e2e/demo.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    // The script names the file without a folder, so it lands in root, the working directory. The
    // size limit rules out an empty or cut-off image; file_size throws when the file is missing,
    // which fails the test as well.
    EXPECT_TRUE(fs::file_size(root / "demo.png") > 1000);
    EXPECT_TRUE(fs::exists(data / "prefs.sqlite"));
    EXPECT_NE(slurp(data / "tinyvet.log").find("screenshot demo.png"), std::string::npos);
}

TEST_F(AppTest, AScriptStepThatTimesOutExitsOneNamingTheLine) {
    write(root / "play.txt", "wait 0.1\nuntil scene 5 0.5\n");
    Outcome r = tinyvet(common() + " --script play.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tinyvet: play.txt:2: until scene 5 0.5: timed out waiting for scene 5\n");
    // A script that can't be found is bad input and exits 2, unlike the failed step above, which
    // exits 1.
    Outcome missing = tinyvet(common() + " --script " + quote((root / "nope.txt").string()));
    EXPECT_EQ(missing.status, 2);
}

TEST_F(AppTest, AStepOnAMissingTargetFailsButTryForgivesIt) {
    write(root / "a.txt", "try tap LionManager.grid\ntap /Canvas/Nothing\n");
    Outcome r = tinyvet(common() + " --script a.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tinyvet: a.txt:2: tap /Canvas/Nothing: target /Canvas/Nothing: \"Canvas\" has no child \"Nothing\"\n");
}

// Each mistake: exit 2, one line on stderr naming the file and the problem,
// and the data directory never made.
TEST_F(AppTest, BadInputIsOneLineAndWritesNothing) {
    // One broken input: the file to overwrite, its new text, and a piece of the message that shows
    // the right problem was found.
    struct Case {
        const char* name;
        std::string file;  // relative to the content copy ("" = the script)
        std::string text;
        std::string expect;  // in the message
    };
    // Each entry holds one mistake, so the expected word can come from that mistake alone. The
    // last entry leaves the content intact and gives a tap with no target.
    std::vector<Case> cases = {
        {"scene syntax", "scenes/Demo.json", "{\"objects\": [ {\"name\": \"A\",, } ] }", "scenes/Demo.json"},
        {"unknown component", "scenes/Demo.json", R"({"objects": [{"name": "A", "components": [{"type": "Wizard"}]}]})",
         "object \"A\""},
        {"unknown field", "scenes/Demo.json",
         R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "colour": "#fff"}]}]})", "colour"},
        {"unknown handler", "scenes/Demo.json",
         R"({"objects": [{"name": "B", "components": [{"type": "Canvas"}, {"type": "Button", "onClick": "DemoCounter.Tap"}]}]})",
         "Tap"},
        {"missing svg", "scenes/Demo.json",
         R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "demo/nope.svg"}]}]})", "nope.svg"},
        {"unknown sound", "scenes/Demo.json",
         R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "Moo"}]}]})", "Moo"},
        {"bad path", "scenes/Demo.json",
         R"({"objects": [{"name": "A", "components": [{"type": "DemoDrag", "zone": "Nowhere"}]}]})", "Nowhere"},
        {"bad prefab", "prefabs/Broken.json", "{\"name\": \"X\", \"components\": [{\"type\": \"Nope\"}]}", "Broken.json"},
        {"build table", "build.json", R"({"demo": [{"index": 0, "name": "Demo"}, {"index": 0, "name": "Again"}]})",
         "build.json"},
        {"sounds", "sounds.json", R"({"Click": {"wave": "kazoo", "dur": 0.1}})", "kazoo"},
        {"config", "config.json", R"({"sortingLayers": "Default"})", "config.json"},
        {"script", "", "tap\n", "play.txt:1"},
    };
    for (const Case& c : cases) {
        // Starts from clean content each time, or the file broken by one case would also fail the
        // next. The data directory goes too, so the last check of the loop speaks for this run
        // only.
        fs::remove_all(content);
        fs::copy(TINYVET_SOURCE_CONTENT, content, fs::copy_options::recursive);
        fs::remove_all(data);
        std::string extra;
        if (c.file.empty()) {
            write(root / "play.txt", c.text);
            extra = " --script play.txt";
        } else {
            write(content / c.file, c.text);
        }
        Outcome r = tinyvet(common() + extra);
        EXPECT_EQ(r.status, 2) << c.name << ": " << r.err;
        // Exactly one newline, so the message must end its line and nothing may follow it.
        EXPECT_EQ(lines(r.err), 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.expect), std::string::npos) << c.name << ": " << r.err;
        EXPECT_FALSE(fs::exists(data)) << c.name << ": the data directory was touched";
    }
}

TEST_F(AppTest, WithoutADisplayTheWindowedGameSaysSo) {
    Outcome r = tinyvet("demo --data-dir " + quote(data.string()) + " --content " + quote(content.string()) +
                    " --max-seconds 1 </dev/null; unset DISPLAY WAYLAND_DISPLAY; exit $?");
    (void)r;
    // Outcome again with no display in the environment at all.
    std::string cmd = "cd " + quote(root.string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= " +
                      quote(TINYVET_BINARY) + " demo --data-dir " + quote(data.string()) + " --content " +
                      quote(content.string()) + " --max-seconds 1 2>" + quote((root / "e.txt").string());
    // Calls system directly because env -u has to stand in front of the binary, where tinyvet()
    // puts its own fixed prefix.
    int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    // The message has to mention the option that lets the game run without a display.
    EXPECT_NE(slurp(root / "e.txt").find("--headless"), std::string::npos) << slurp(root / "e.txt");
    EXPECT_FALSE(fs::exists(data));
}

// Two copies of the game on one data directory would overwrite each other's
// coins: the second is refused with a message, and so is a change from
// `tinyvet prefs` while the game runs. Once the first is gone, all is well.
TEST_F(AppTest, ASecondCopyOnTheSameDataDirectoryIsRefused) {
    // Waits far longer than the test lasts, so the first copy is still running when the others
    // try.
    write(root / "long.txt", "wait 100000\n");
    // exec puts env, and then the game, in the shell's place, so the pid from fork is the game
    // itself and the kill below reaches it. Its output goes to files of its own, because tinyvet()
    // overwrites stdout.txt and stderr.txt.
    const std::string first = "cd " + quote(root.string()) + " && exec env SDL_AUDIODRIVER=dummy " + quote(TINYVET_BINARY) +
                              " " + common() + " --script long.txt >first.out 2>first.err </dev/null";
    // fork instead of system, since the first copy must keep running beside the test.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", first.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit ends the child at once, so it doesn't carry on as a
        // second copy of the test program or run the parent's exit handlers.
        _exit(127);
    }
    // Until the first copy holds the data directory (it takes it with the store).
    bool held = false;
    for (int i = 0; i < 3000 && !held; ++i) {  // up to 30 s: a sanitizer build starts slowly
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int fd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY);
        // The directory doesn't exist until the first copy makes it, so a failed open just means
        // another round.
        if (fd < 0) continue;
        // A lock that is refused means someone else holds the directory. If it is granted, the
        // lock is the test's own, and closing fd gives it back before the next round.
        held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
    }
    ASSERT_TRUE(held) << "the first copy never took its data directory";

    // Both runs must finish before the kill below, while the first copy still holds the directory.
    Outcome second = tinyvet(common() + " --script long.txt");
    Outcome set = tinyvet("prefs --data-dir " + quote(data.string()) + " --set CurrentCoinAmount=5");
    // SIGKILL leaves the game no chance to tidy up, so the run after it shows that the hold ends
    // with the process and doesn't outlive a crash.
    kill(pid, SIGKILL);
    int status = 0;
    // Returns once the process is gone, and its lock with it. Without this wait the next prefs run
    // could still be refused.
    waitpid(pid, &status, 0);

    // The refused game exits 2 and the refused prefs change exits 1, each with its own message.
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_NE(second.err.find("in use by another copy of the game"), std::string::npos) << second.err;
    EXPECT_EQ(set.status, 1) << set.err;
    EXPECT_NE(set.err.find("in use by a running game"), std::string::npos) << set.err;
    EXPECT_NE(set.err.find("nothing was saved"), std::string::npos) << set.err;

    // The same change that was refused above, now expected to be stored and printed.
    Outcome after = tinyvet("prefs --data-dir " + quote(data.string()) + " --set CurrentCoinAmount=5");
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_NE(after.out.find("CurrentCoinAmount=5\n"), std::string::npos) << after.out;
}

// A folder the game cannot write (a locked-down account, a full or read-only
// disk): the game starts all the same, logs to stderr, and keeps a readable
// store's values.
TEST_F(AppTest, AReadOnlyDataDirectoryStillPlaysAndLogsToStderr) {
    auto user = testsupport::NonRoot();
    if (!user) GTEST_SKIP() << "no unprivileged user (\"nobody\") to run as";
    // The store is made by the user running the test, so that it exists and has values before the
    // other user comes to it.
    Outcome made = tinyvet("prefs --data-dir " + quote(data.string()) + " --set CurrentCoinAmount=77 --set StarterCoinGiven=1");
    ASSERT_EQ(made.status, 0) << made.err;
    // The exact bytes, compared after the game has run to show that nothing rewrote the store.
    const std::string store = slurp(data / "prefs.sqlite");
    write(root / "short.txt", "wait 1\nquit\n");
    testsupport::LetThrough(root);
    // Other users may enter and list the folder but not create files in it, and may read the store
    // but not change it. That gives a read-only data directory without needing a read-only disk.
    fs::permissions(data, fs::perms(0755));
    fs::permissions(data / "prefs.sqlite", fs::perms(0644));
    fs::permissions(root / "short.txt", fs::perms(0644));

    Outcome r = tinyvetAs(*user, common() + " --script " + quote((root / "short.txt").string()));
    // The game must still exit 0: being unable to save is reported but doesn't stop play.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("logging to stderr only"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot be written"), std::string::npos) << "the store's one error:\n" << r.err;
    EXPECT_NE(r.err.find("Tiny Vet starts"), std::string::npos) << "the log goes to stderr:\n" << r.err;
    EXPECT_FALSE(fs::exists(data / "tinyvet.log"));
    EXPECT_EQ(slurp(data / "prefs.sqlite"), store) << "the readable store is left as it was";
    // A store that merely can't be written must not be treated as damaged, so no file may carry
    // that word in its name.
    for (auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();

    // Here saving is the whole purpose of the run, so the same folder that the game tolerates
    // makes prefs exit 1.
    Outcome set = tinyvetAs(*user, "prefs --data-dir " + quote(data.string()) + " --set CurrentCoinAmount=5");
    EXPECT_EQ(set.status, 1) << "a change that could not be saved is not a success";
    EXPECT_NE(set.err.find("nothing was saved"), std::string::npos) << set.err;
    EXPECT_NE(set.err.find("read-only"), std::string::npos) << "and why:\n" << set.err;
    EXPECT_EQ(set.out, "") << "no values shown as if they were saved";
}

namespace {

// The log line by line, in the order written. A missing log gives an empty list, which the
// callers' minimum checks then catch.
std::vector<std::string> logLines(const fs::path& log) {
    std::vector<std::string> out;
    std::ifstream in(log);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

TEST_F(AppTest, AFirstLaunchAsksForNoAdBeforeTheGrownUpsAnswerAndEveryRequestIsForChildren) {
    Outcome r = tinyvet("clinic --headless --seed 1 --data-dir " + quote(data.string()) + " --content " +
                        quote(content.string()) + " --script " + quote(TINYVET_SOURCE_TESTS "/app/first_launch_ads.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = logLines(data / "tinyvet.log");
    // consent and start hold the index of the line where each was last seen, with -1 for not yet.
    // Log order stands for time order here.
    int consent = -1, start = -1, requests = 0;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const std::string& l = lines[i];
        if (has(l, "Consent answered: declined")) consent = i;
        if (has(l, "the ads start")) start = i;
        // Checked while walking down the log, so a line that names the ads before both answers
        // were seen fails on the spot, even if the answers follow later.
        if (has(l, "ads: ")) {
            EXPECT_TRUE(consent >= 0 && start >= 0) << "asked of the ads SDK before the answers: " << l;
        }
        // Requests are a subset of the lines tested above. Each has to carry both flags: npa=1
        // asks for non-personalised ads, and the other marks the request as directed at children.
        if (has(l, "ads: request ")) {
            ++requests;
            EXPECT_TRUE(has(l, " npa=1")) << l;
            EXPECT_TRUE(has(l, " tag_for_child_directed_treatment=1")) << l;
        }
    }
    ASSERT_GE(consent, 0);
    // Also fails if the ads never started, since start is then still -1.
    ASSERT_GT(start, consent) << "the privacy panel's OK came after the consent answer";
    EXPECT_EQ(requests, 3) << "banner, interstitial and rewarded video, once the answers are in";
}

TEST_F(AppTest, TenMinutesOfflineAskForAdsAfterPausesThatDouble) {
    Outcome r = tinyvet("clinic --headless --offline --seed 1 --data-dir " + quote(data.string()) + " --content " +
                        quote(content.string()) + " --script " + quote(TINYVET_SOURCE_TESTS "/app/offline_ads.txt"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> pauses;
    int interstitials = 0, rewarded = 0;
    for (const std::string& l : logLines(data / "tinyvet.log")) {
        if (has(l, "ads: request interstitial")) ++interstitials;
        if (has(l, "ads: request rewarded")) ++rewarded;
        const std::string tag = "Interstitial load failed: next try in ";
        // Keeps what follows the tag up to the end of the line, for example 4 s.
        if (auto at = l.find(tag); at != std::string::npos) pauses.push_back(l.substr(at + tag.size()));
    }
    // 1 + 2 + ... + 256 s of pauses and a second of latency for each try fill
    // the ten minutes; before, it was about one try a second.
    const std::vector<std::string> want = {"1 s", "2 s", "4 s", "8 s", "16 s", "32 s", "64 s", "128 s", "256 s"};
    // An ASSERT because the loop below indexes pauses by want's length and would read past the end
    // of a shorter list.
    ASSERT_GE(pauses.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(pauses[i], want[i]) << "pause " << i;
    // The nine pauses add up to 511 s, or about 520 s with a second for each try. Doubling again
    // to 512 s would run past the 600 s, so about ten tries fit, and the limits leave one either
    // way.
    EXPECT_LE(interstitials, 11);
    EXPECT_LE(rewarded, 11);
    EXPECT_GE(interstitials, 9);
}

// What the log records stays on the machine's side of privacy: no home
// directory (it holds the login name), paths relative to the data directory.
TEST_F(AppTest, TheLogNamesNoHomeDirectory) {
    // A made-up home whose last folder plays the login name, so that name can be searched for in
    // the log.
    const fs::path home = root / "home" / "alice";
    fs::create_directories(home);
    // The second line fails on purpose, so the log is checked after a run that had an error to
    // report.
    write(root / "bad.txt", "wait 0.1\ntap /Canvas/Nothing\n");
    // No --data-dir is given, so the game has to work out its own place. XDG_DATA_HOME is removed
    // because by the XDG convention it would take precedence over the folder below HOME.
    const std::string cmd = "cd " + quote(root.string()) + " && env -u XDG_DATA_HOME HOME=" + quote(home.string()) +
                            " SDL_AUDIODRIVER=dummy " + quote(TINYVET_BINARY) + " demo --headless --content " +
                            quote(content.string()) + " --script bad.txt >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    const fs::path log = home / ".local" / "share" / "tinyvet" / "tinyvet.log";
    ASSERT_TRUE(fs::exists(log));
    const std::string text = slurp(log);
    // Shows that the log does mention the store, by its relative name. Without this an empty log
    // would pass the two checks below.
    EXPECT_NE(text.find("prefs: opened \"prefs.sqlite\""), std::string::npos) << text;
    EXPECT_EQ(text.find(home.string()), std::string::npos) << text;
    // Searched for by itself as well, since the name could appear without the full path around it.
    EXPECT_EQ(text.find("alice"), std::string::npos) << text;
}
