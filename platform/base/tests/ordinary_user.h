// Runs a part of a test as an ordinary user, for the rows of failure tables
// that only an ordinary user meets (a read-only file, a folder without
// write permission): the tests run as root, who may write anything.
//
// The body runs in a child process that switched to the user "nobody"
// (uid and gid 65534, no supplementary groups), or in the test's own
// process when that is not root already. It answers an empty text when all
// went as expected, else what went wrong, which the test then reports. The
// files the body touches must be reachable by that user (chown the test's
// folder to kOrdinaryUserId first). A test that cannot switch ends with
// NUVEX_SKIP_WITHOUT(MachinePart::OrdinaryUser, ...) (machine_parts.h).
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/base/tests/machine_parts.h"

inline constexpr uid_t kOrdinaryUserId = 65534;

// Nothing when the process cannot switch users (the row is then skipped);
// else the body's answer.
inline std::optional<std::string> RunAsOrdinaryUser(const std::function<std::string()>& body)
{
    if (::geteuid() != 0) {
        return body();
    }
    int channel[2];
    if (::pipe(channel) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        std::string answer;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUserId) != 0 || ::setuid(kOrdinaryUserId) != 0) {
            answer = "\x01"; // cannot switch
        } else {
            answer = body();
        }
        size_t done = 0;
        while (done < answer.size()) {
            const ssize_t n = ::write(channel[1], answer.data() + done, answer.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (answer == "\x01") {
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return answer + " (the child ended abnormally)";
    }
    return answer;
}
