#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "app/config/saving_child.h"

namespace quorv::testing {

namespace {

class ForkedChild final : public SavingChild {
public:
    ForkedChild(pid_t pid, int readEnd) : pid_(pid), readEnd_(readEnd) {}
    ~ForkedChild() override {
        Kill();
        close(readEnd_);
    }

    bool WaitForSaves(int count) override {
        while (count > 0) {
            char buffer[64];
            const ssize_t got = read(readEnd_, buffer, std::min<size_t>(sizeof(buffer), static_cast<size_t>(count)));
            if (got <= 0)
                return false;
            count -= static_cast<int>(got);
        }
        return true;
    }

    void Kill() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_;
    int readEnd_;
};

}  // namespace

std::unique_ptr<SavingChild> StartSavingChild(const std::filesystem::path& folder) {
    int fds[2];
    if (pipe(fds) != 0)
        return nullptr;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return nullptr;
    }
    if (pid == 0) {
        close(fds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDERR_FILENO);
        const int writeEnd = fds[1];
        SaveConfigUntilKilled(folder, [writeEnd] {
            if (write(writeEnd, "s", 1) != 1)
                _exit(0);
        });
        _exit(0);
    }
    close(fds[1]);
    return std::make_unique<ForkedChild>(pid, fds[0]);
}

bool RunAsSavingChildIfAsked() {
    return false;
}

}  // namespace quorv::testing
