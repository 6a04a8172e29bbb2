#pragma once
// A bare loopback TCP connection, for clients that misbehave in ways httplib's client cannot:
// stalling mid-request, announcing bodies they never send, trickling bytes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova::local::testing {

struct RawReply {
    int status = -1;  // -1: no whole answer in time
    std::string body;
};

class RawConnection {
public:
    explicit RawConnection(int port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawConnection() {
        if (m_fd >= 0) ::close(m_fd);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    [[nodiscard]] bool connected() const { return m_fd >= 0; }

    // False once the peer is gone.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Waits up to `timeout` for a whole answer: status line, headers and a Content-Length body.
    RawReply readReply(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (true) {
            if (RawReply reply = parsed(); reply.status >= 0) return reply;
            if (!receive(end)) return parsed();
        }
    }

    // Reads (and keeps) whatever comes until the peer closes; false if it is still open after `timeout`.
    bool closedByPeer(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (!receive(end)) return m_closed;
        }
        return false;
    }

    [[nodiscard]] const std::string& received() const { return m_in; }

private:
    // One read, waiting until `end`; false on timeout, end of stream or error.
    bool receive(std::chrono::steady_clock::time_point end) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[16384];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_in.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    [[nodiscard]] RawReply parsed() const {
        RawReply reply;
        const auto headEnd = m_in.find("\r\n\r\n");
        if (headEnd == std::string::npos || m_in.compare(0, 9, "HTTP/1.1 ") != 0) return reply;
        std::size_t length = 0;
        const auto field = m_in.find("Content-Length: ");
        if (field != std::string::npos && field < headEnd) length = std::stoul(m_in.substr(field + 16));
        if (m_in.size() < headEnd + 4 + length) return reply;
        reply.status = std::stoi(m_in.substr(9, 3));
        reply.body = m_in.substr(headEnd + 4, length);
        return reply;
    }

    int m_fd = -1;
    std::string m_in;
    bool m_closed = false;
};

}  // namespace kestrova::local::testing
