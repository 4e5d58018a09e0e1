/*
 * Opens a pseudo-terminal pair: the constructor opens and unlocks the master, records the slave's
 * path and makes the slave raw, so code under test can open slavePath like a serial port while the
 * test talks through master with Send and Receive. If opening or unlocking fails, slavePath stays
 * empty.
 */
#pragma once

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal whose master side the test plays by hand.
class PtyPair {
public:
    PtyPair() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        slavePath = ptsname(master);
        // Raw on the slave side, so bytes pass unchanged in both directions.
        const int slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
        if (slave >= 0) {
            termios t{};
            tcgetattr(slave, &t);
            cfmakeraw(&t);
            // The raw settings belong to the terminal, so they outlast closing this descriptor.
            tcsetattr(slave, TCSANOW, &t);
            ::close(slave);
        }
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    void CloseMaster() {
        if (master >= 0)
            ::close(master);
        // Reset to -1 so that a second call, or the destructor afterwards, closes nothing.
        master = -1;
    }

    void Send(const std::string& bytes) const {
        [[maybe_unused]] const ssize_t n = ::write(master, bytes.data(), bytes.size());
    }

    // What the slave side wrote, gathered until `count` bytes or `timeoutMs`.
    std::string Receive(std::size_t count, int timeoutMs = 2000) const {
        std::string got;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{master, POLLIN, 0};
            // Each wait uses only the time left, so the whole call stays within timeoutMs.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[256];
            // Never asks for more than is still missing, so at most count bytes come back.
            const ssize_t n = ::read(master, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0)
                break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    int master = -1;
    std::string slavePath;
};
