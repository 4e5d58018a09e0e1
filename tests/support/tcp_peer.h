#pragma once

// A TCP server on 127.0.0.1 that a test plays by hand: it listens on a port
// the system picks, and a script run on its own thread takes each connection
// as it comes. Every wait is bounded, so a script that expects more than the
// client sends ends instead of hanging the test.
#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class TcpPeer {
public:
    class Connection {
    public:
        explicit Connection(int fd) : m_fd(fd) {}
        ~Connection() { Close(); }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        void Send(const std::string& bytes) const {
            [[maybe_unused]] const ssize_t n =
                ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        }

        // What the client sent, gathered until `count` bytes or `timeoutMs`.
        std::string Receive(std::size_t count, int timeoutMs = 2000) const {
            std::string got;
            while (got.size() < count) {
                char byte = 0;
                if (!ReceiveByte(byte, timeoutMs)) {
                    break;
                }
                got.push_back(byte);
            }
            return got;
        }

        // What the client sent up to and including `ending`, or all that came
        // within `timeoutMs` when it never did.
        std::string ReceiveThrough(const std::string& ending, int timeoutMs = 2000) const {
            std::string got;
            char byte = 0;
            while (!EndsWith(got, ending) && ReceiveByte(byte, timeoutMs)) {
                got.push_back(byte);
            }
            return got;
        }

        // True when the client closed its side within `timeoutMs`.
        bool ClientClosed(int timeoutMs = 2000) const {
            char byte = 0;
            while (ReceiveByte(byte, timeoutMs)) {
            }
            return m_closed;
        }

        void Close() {
            if (m_fd >= 0) {
                ::close(m_fd);
            }
            m_fd = -1;
        }

    private:
        static bool EndsWith(const std::string& text, const std::string& ending) {
            return text.size() >= ending.size() &&
                   text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
        }

        bool ReceiveByte(char& byte, int timeoutMs) const {
            pollfd p{m_fd, POLLIN, 0};
            if (m_fd < 0 || ::poll(&p, 1, timeoutMs) <= 0) {
                return false;
            }
            const ssize_t n = ::recv(m_fd, &byte, 1, 0);
            m_closed = n == 0;
            return n == 1;
        }

        int m_fd;
        mutable bool m_closed = false;
    };

    using Script = std::function<void(Connection&)>;

    TcpPeer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
    }

    ~TcpPeer() {
        Join();
        ::close(m_listener);
    }
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    int Port() const { return m_port; }
    std::string Url(const std::string& scheme) const {
        return scheme + "://127.0.0.1:" + std::to_string(m_port);
    }

    // Runs `scripts` in turn, each with the next connection, on one thread.
    // A connection that does not come within `acceptTimeoutMs` ends the run.
    void Serve(std::vector<Script> scripts, int acceptTimeoutMs = 5000) {
        Join();
        m_thread = std::thread([this, scripts = std::move(scripts), acceptTimeoutMs] {
            for (const Script& script : scripts) {
                pollfd p{m_listener, POLLIN, 0};
                if (::poll(&p, 1, acceptTimeoutMs) <= 0) {
                    return;
                }
                Connection connection(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC));
                script(connection);
            }
        });
    }

    void Join() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};
