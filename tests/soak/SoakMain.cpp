// tinyvet_soak: the seeded random-input soak, from the command line. With
// --jobs N the blocks are shared among N child processes; each reports its
// totals to this one through a pipe, one record a line.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/soak/Soak.h"

namespace {

// Runs the soak from the command line, in this process or spread over forked children, and turns
// the result into printed totals and an exit status. With one job the summary comes straight from
// the run; with more, each child plays its share, encodes its summary once at the end and writes
// it to its own pipe, where the parent decodes it and adds it to one running summary. Progress
// lines do not use the pipes: children print them on the shared standard output, flushed line by
// line. Failures are grouped by a text key, so both paths end in the same report.
void say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// Drops the tail from " (since event" on, which differs between blocks, so the same fault in two
// blocks gives one key. Without that tail, find returns npos and substr keeps the whole text.
std::string failureKey(const soak::Failure& f) {
    return f.activeScene + ": " + f.what.substr(0, f.what.find(" (since event"));
}

// Totals as lines: "S events frames blocks loads quits returns", "F key",
// "N note", "T frames scene".
std::string encode(const soak::Summary& s) {
    std::ostringstream o;
    // These nine numbers are read back by position, so their order must match the extraction in
    // decode.
    o << "S " << s.events << ' ' << s.frames << ' ' << s.blocks << ' ' << s.sceneLoads << ' ' << s.quits << ' '
      << s.returns << ' ' << s.explored << ' ' << s.fileBlocks << ' ' << s.kills << '\n';
    for (auto& f : s.failures) o << "F " << failureKey(f) << '\n';
    for (auto& n : s.notes) o << "N " << n << '\n';
    // The frame count goes before the scene name, so that the name can run to the end of the line
    // and may contain spaces.
    for (auto& [scene, frames] : s.sceneFrames) o << "T " << frames << ' ' << scene << '\n';
    return o.str();
}

// Adds one child's records to the totals already in into and distinct, so it can be called once
// per child. Empty text adds nothing.
void decode(const std::string& text, soak::Summary& into, std::map<std::string, int>& distinct) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 2) continue;
        // Skips the tag letter and the space after it: "T 120 Drive" leaves "120 Drive".
        std::string rest = line.substr(2);
        std::istringstream r(rest);
        switch (line[0]) {
            case 'S': {
                long long e = 0, f = 0, b = 0, l = 0, q = 0, t = 0, x = 0, fb = 0, k = 0;
                r >> e >> f >> b >> l >> q >> t >> x >> fb >> k;
                into.events += e, into.frames += f, into.blocks += b, into.sceneLoads += l, into.quits += q, into.returns += t;
                into.explored += x, into.fileBlocks += fb, into.kills += k;
                break;
            }
            case 'F':
                ++distinct[rest];
                // Only the number of failures matters to the final report, so an empty entry
                // stands for each; its text is kept as a key in distinct.
                into.failures.push_back({});
                break;
            case 'N':
                // Several children can report the same note, and it is printed once.
                if (std::find(into.notes.begin(), into.notes.end(), rest) == into.notes.end()) into.notes.push_back(rest);
                break;
            case 'T': {
                long long frames = 0;
                r >> frames;
                std::string scene;
                // Skips the space after the number, then takes the rest of the line as the name.
                std::getline(r >> std::ws, scene);
                into.sceneFrames[scene] += frames;
                break;
            }
            default: break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    soak::Options o;
    std::string error;
    // Looked for before parsing, so help is printed even when other arguments are wrong.
    for (auto& a : args)
        if (a == "--help" || a == "-h") {
            std::fputs(soak::Options::Usage(), stdout);
            return 0;
        }
    if (!soak::Options::Parse(args, o, error)) {
        std::fprintf(stderr, "tinyvet_soak: %s\n%s", error.c_str(), soak::Options::Usage());
        return 2;
    }
    // A single block belongs to one process's share, so it is played here without forking.
    if (o.onlyBlock) o.jobs = 1;
    // File-store blocks run in processes of this binary of their own.
    char self[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. If the
    // call fails, o.self is left as it was.
    if (ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1); n > 0) o.self.assign(self, static_cast<std::size_t>(n));

    soak::Summary sum;
    std::map<std::string, int> distinct;
    bool died = false;
    if (o.jobs == 1) {
        sum = soak::Run(o, say);
        for (auto& f : sum.failures) ++distinct[failureKey(f)];
    } else {
        struct Child {
            pid_t pid;
            int fd;
        };
        std::vector<Child> children;
        for (int k = 0; k < o.jobs; ++k) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("tinyvet_soak: pipe");
                return 2;
            }
            pid_t pid = ::fork();
            if (pid < 0) {
                std::perror("tinyvet_soak: fork");
                return 2;
            }
            if (pid == 0) {
                ::close(fds[0]);
                soak::Options mine = o;
                // Gives this child its share of the blocks: with three jobs, child 1 plays blocks
                // 1, 4, 7 and so on.
                mine.job = k;
                soak::Summary s = soak::Run(mine, say);
                std::string text = encode(s);
                for (std::size_t done = 0; done < text.size();) {
                    // A write may take only part of the text, so the loop goes on from what was
                    // accepted.
                    ssize_t w = ::write(fds[1], text.data() + done, text.size() - done);
                    if (w <= 0) break;
                    done += static_cast<std::size_t>(w);
                }
                ::close(fds[1]);
                // _exit does not flush stdio buffers, so it is done by hand. Leaving this way also
                // keeps the child out of the parent's code below and skips exit handlers.
                std::fflush(stdout);
                ::_exit(s.failures.empty() ? 0 : 1);
            }
            ::close(fds[1]);
            // The parent has to give up its write end, or the read loop below would not see end of
            // file. Doing so before the next fork also keeps later children from inheriting it.
            children.push_back({pid, fds[0]});
        }
        // Each pipe is drained before its child is waited for: a child whose text exceeds the
        // pipe's capacity blocks in write until someone reads, so waiting first could hang.
        // Children that finish out of turn simply wait to be read.
        for (std::size_t k = 0; k < children.size(); ++k) {
            std::string text;
            char buf[4096];
            for (ssize_t r; (r = ::read(children[k].fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(r));
            ::close(children[k].fd);
            int status = 0;
            ::waitpid(children[k].pid, &status, 0);
            decode(text, sum, distinct);
            // Status 1 only means the child found failures, which its records already carry. A
            // signal or another status counts as a death.
            if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1)) {
                died = true;
                say("soak: FAIL process " + std::to_string(k) + " died" +
                    (WIFSIGNALED(status) ? " of signal " + std::to_string(WTERMSIG(status)) : " with status " +
                     std::to_string(WEXITSTATUS(status))) + " (its CRASH line above names the block)");
            }
        }
    }

    for (auto& n : sum.notes) say("soak: note: " + n);
    // The same fault tends to fail many blocks: one line per distinct line.
    for (auto& [what, count] : distinct) say("soak: failed " + std::to_string(count) + "x: " + what);
    std::string seen;
    // Whole seconds, rounded down: 150 frames print as 2s.
    for (auto& [scene, frames] : sum.sceneFrames) seen += " " + scene + "=" + std::to_string(frames / 60) + "s";
    say("soak: game time by scene:" + seen);
    say("soak: " + std::to_string(sum.explored) + " scenes looked at for a way out; " + std::to_string(sum.fileBlocks) +
        " blocks on the store file, " + std::to_string(sum.kills) + " of them killed");
    say("soak: " + std::to_string(sum.events) + " events, " + std::to_string(sum.frames) + " frames (" +
        std::to_string(sum.frames / 60) + " s of game time), " + std::to_string(sum.blocks) + " blocks, " +
        std::to_string(sum.sceneLoads) + " scene loads, " + std::to_string(sum.quits) + " quits and " +
        std::to_string(sum.returns) + " returns to the block's scene (started again), " +
        std::to_string(sum.failures.size()) + " failures" + (died ? ", a process died" : ""));
    // A child that died during its run sent no records, so an empty failure list alone does not
    // mean success.
    return sum.failures.empty() && !died ? 0 : 1;
}
