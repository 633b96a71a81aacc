#include "game/gameplay/play_pool.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/gameplay/level_solver.h"
#include "platform/core/deferred_queue.h"

namespace khv::game {

namespace {

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// One line from `fd` into `line`, keeping what follows it in `pending`; false at the end of input.
bool read_line(int fd, std::string& pending, std::string& line) {
    char buffer[4096];
    for (;;) {
        if (const size_t end = pending.find('\n'); end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
    }
}

// A task: "INDEX COUNT SHOT...". An outcome: "INDEX STATE SHOTS STARS DOGS BLOCKS SHIELDS HOUSES HITS
// FRAMES".
std::string task_line(long long index, const std::vector<PlayPool::Shot>& shots) {
    std::string line = std::to_string(index) + " " + std::to_string(shots.size());
    for (const auto& shot : shots) line += " " + LevelSolver::format_shot(shot);
    return line + "\n";
}

std::string outcome_line(long long index, const RoundPlayout::Outcome& o) {
    std::ostringstream s;
    s << index << ' ' << static_cast<int>(o.state) << ' ' << o.shots_used << ' ' << o.stars << ' '
      << o.dogs_left << ' ' << o.blocks_left << ' ' << o.shields_up << ' ' << o.house_hits_left << ' '
      << o.block_hits_left << ' ' << o.frames << '\n';
    return s.str();
}

bool parse_outcome(const std::string& line, long long& index, RoundPlayout::Outcome& o) {
    std::istringstream s(line);
    int state = 0;
    if (!(s >> index >> state >> o.shots_used >> o.stars >> o.dogs_left >> o.blocks_left >> o.shields_up >>
          o.house_hits_left >> o.block_hits_left >> o.frames))
        return false;
    if (state < 0 || state > static_cast<int>(RoundState::LOST)) return false;
    o.state = static_cast<RoundState>(state);
    return true;
}

[[noreturn]] void work(const LevelDefinition& level, const RoundPlayout::Options& options, int in, int out) {
    // Calls the caller had queued for the end of its frame came along with the fork; they are the caller's
    // to run, not the first round's.
    platform::DeferredQueue::main().clear();
    std::string pending, line;
    while (read_line(in, pending, line)) {
        std::istringstream s(line);
        long long index = -1;
        size_t count = 0;
        if (!(s >> index >> count) || count > 1000) _exit(3);
        std::vector<PlayPool::Shot> shots;
        for (size_t i = 0; i < count; ++i) {
            std::string text;
            auto shot = (s >> text) ? RoundAutopilot::parse_shot(text) : std::nullopt;
            if (!shot) _exit(3);
            shots.push_back(*shot);
        }
        if (!write_all(out, outcome_line(index, RoundPlayout::play(level, shots, options)))) _exit(4);
    }
    // Straight out: the copy of the caller's state that came with the fork is not this process's to tidy.
    _exit(0);
}

}  // namespace

PlayPool::PlayPool(const LevelDefinition& level, const RoundPlayout::Options& options, int jobs) {
    // A worker that dies must show up as a failed read or write, not kill the caller.
    ::signal(SIGPIPE, SIG_IGN);
    std::fflush(nullptr);
    for (int i = 0; i < std::max(1, jobs); ++i) {
        int tasks[2], outcomes[2];
        if (::pipe(tasks) != 0) break;
        if (::pipe(outcomes) != 0) {
            ::close(tasks[0]);
            ::close(tasks[1]);
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The ends that belong to the caller and to the workers forked before stay theirs, or a worker
            // would never see its own input end.
            for (const Worker& w : _workers) {
                ::close(w.to);
                ::close(w.from);
            }
            ::close(tasks[1]);
            ::close(outcomes[0]);
            work(level, options, tasks[0], outcomes[1]);
        }
        ::close(tasks[0]);
        ::close(outcomes[1]);
        if (pid < 0) {
            ::close(tasks[1]);
            ::close(outcomes[0]);
            break;
        }
        _workers.push_back(Worker{static_cast<int>(pid), tasks[1], outcomes[0], {}, -1});
    }
    _broken = _workers.empty();
}

PlayPool::~PlayPool() {
    for (Worker& w : _workers) ::close(w.to);
    for (Worker& w : _workers) {
        ::close(w.from);
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

std::optional<std::vector<RoundPlayout::Outcome>> PlayPool::play(
    const std::vector<std::vector<Shot>>& plays) {
    if (_broken) return std::nullopt;
    std::vector<RoundPlayout::Outcome> outcomes(plays.size());
    size_t next = 0, done = 0;
    const auto fail = [this]() -> std::optional<std::vector<RoundPlayout::Outcome>> {
        _broken = true;
        return std::nullopt;
    };
    while (done < plays.size()) {
        for (Worker& w : _workers) {
            if (w.task >= 0 || next >= plays.size()) continue;
            w.task = static_cast<long long>(next);
            if (!write_all(w.to, task_line(w.task, plays[next]))) return fail();
            ++next;
        }
        std::vector<pollfd> fds;
        for (const Worker& w : _workers) fds.push_back(pollfd{w.from, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return fail();
        }
        for (size_t i = 0; i < _workers.size(); ++i) {
            Worker& w = _workers[i];
            if (fds[i].revents == 0) continue;
            if (w.task < 0) return fail();  // a worker that speaks unasked, or hangs up
            std::string line;
            long long index = -1;
            RoundPlayout::Outcome o;
            if (!read_line(w.from, w.pending, line) || !parse_outcome(line, index, o) || index != w.task)
                return fail();
            outcomes[static_cast<size_t>(index)] = o;
            w.task = -1;
            ++done;
        }
    }
    return outcomes;
}

}  // namespace khv::game
