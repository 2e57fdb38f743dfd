// Runs a part of a test in several processes at once, for the rows of
// failure tables that need two writers of one file: each child waits on one
// pipe, so that all start together when it closes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// Forks `count` children that each run `body` with their index, at once,
// and end with its answer as their exit status. The children's wait
// statuses, in order; a fork that fails gives -1.
inline std::vector<int> RunInProcessesAtOnce(size_t count, const std::function<int(size_t index)>& body)
{
    int start[2];
    if (::pipe(start) != 0) {
        return std::vector<int>(count, -1);
    }
    std::vector<pid_t> children(count, -1);
    for (size_t i = 0; i < count; ++i) {
        children[i] = ::fork();
        if (children[i] == 0) {
            ::close(start[1]);
            char go = 0;
            (void)::read(start[0], &go, 1);
            ::_exit(body(i));
        }
    }
    ::close(start[0]);
    ::close(start[1]); // every child reads the pipe's end at once
    std::vector<int> statuses(count, -1);
    for (size_t i = 0; i < count; ++i) {
        if (children[i] > 0) {
            ::waitpid(children[i], &statuses[i], 0);
        }
    }
    return statuses;
}

// Whether a wait status is that of a child that ended with 0.
inline bool EndedWell(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
