#include "guarded_server.h"
#include "faults.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace kestrova::local {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kHeaderBytes = 64 * 1024;

milliseconds toMs(time_t sec, time_t usec) {
    return milliseconds(static_cast<long long>(sec) * 1000 + static_cast<long long>(usec) / 1000);
}

// poll() for one event, retried when interrupted; true when the event came.
bool waitFor(int fd, short event, milliseconds timeout) {
    pollfd p{fd, event, 0};
    int r = 0;
    do {
        r = ::poll(&p, 1, static_cast<int>(std::max<long long>(timeout.count(), 0)));
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length)) != 0) return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(raw, length, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(service);
    }
}

// One connection's socket as httplib reads and writes it, with a read buffer that lasts across requests.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int fd, milliseconds readTimeout, milliseconds writeTimeout)
        : m_fd(fd), m_readTimeout(readTimeout), m_writeTimeout(writeTimeout) {}

    // Waits for the next request's first byte (or the client's close, which httplib then reads): false
    // when the client stayed quiet for `idle` or the server is stopping.
    bool awaitRequest(milliseconds idle, const std::atomic<socket_t>& listener) {
        if (m_begin < m_end) return true;
        const auto end = SteadyClock::now() + idle;
        while (listener != INVALID_SOCKET) {
            const auto left = std::chrono::duration_cast<milliseconds>(end - SteadyClock::now());
            if (left.count() <= 0) return false;
            // In slices, so that stop() does not wait for idle connections.
            if (waitFor(m_fd, POLLIN, std::min(left, milliseconds(100)))) return true;
        }
        return false;
    }

    void startHeaders(milliseconds limit) {
        m_deadline = SteadyClock::now() + limit;
        m_headerBytesLeft = kHeaderBytes;
        m_bodyBytesLeft.reset();
        m_trouble = ConnectionTrouble::None;
    }
    void startBody(std::size_t budget) {
        m_deadline.reset();
        m_bodyBytesLeft = budget;
    }
    void requestClose() { m_closeRequested = true; }
    [[nodiscard]] ConnectionTrouble trouble() const { return m_trouble; }
    [[nodiscard]] bool mustClose() const { return m_closeRequested || m_trouble != ConnectionTrouble::None; }

    // Closes the connection. After a refusal the client may still be sending the body we did not read;
    // closing with unread input would reset the connection and could lose our answer, so that input is
    // read away first (briefly: until it ends, pauses for 100 ms, or for 1 s in all).
    void close() {
        const bool linger = m_closeRequested || m_trouble == ConnectionTrouble::BodyTooLarge;
        if (linger && ::shutdown(m_fd, SHUT_WR) == 0) {
            const auto end = SteadyClock::now() + milliseconds(1000);
            while (SteadyClock::now() < end && waitFor(m_fd, POLLIN, milliseconds(100))) {
                if (::recv(m_fd, m_buffer.data(), m_buffer.size(), 0) <= 0) break;
            }
        }
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
    }

    bool is_readable() const override {
        if (m_begin < m_end) return true;
        milliseconds wait = m_readTimeout;
        if (m_deadline) wait = std::min(wait, std::chrono::ceil<milliseconds>(*m_deadline - SteadyClock::now()));
        return waitFor(m_fd, POLLIN, wait);
    }

    bool is_writable() const override { return waitFor(m_fd, POLLOUT, m_writeTimeout); }

    ssize_t read(char* ptr, size_t size) override {
        if (m_begin == m_end) {
            const ssize_t n = fill();
            if (n <= 0) return n;
        }
        std::size_t count = std::min(size, m_end - m_begin);
        if (!take(count)) return -1;
        std::memcpy(ptr, m_buffer.data() + m_begin, count);
        m_begin += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n = 0;
        do {
            n = ::send(m_fd, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        addressOf(m_fd, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        addressOf(m_fd, false, ip, port);
    }
    socket_t socket() const override { return m_fd; }

private:
    // Waits for input (the header deadline included) and reads what has come: bytes read, 0 at the end
    // of the stream, -1 on time-out or error.
    ssize_t fill() {
        const auto late = [this] { return m_deadline && SteadyClock::now() >= *m_deadline; };
        if (late() || !is_readable()) {
            if (late()) m_trouble = ConnectionTrouble::HeadersTooSlow;
            return -1;
        }
        ssize_t n = 0;
        do {
            n = ::recv(m_fd, m_buffer.data(), m_buffer.size(), 0);
        } while (n < 0 && errno == EINTR);
        m_begin = 0;
        m_end = n > 0 ? static_cast<std::size_t>(n) : 0;
        return n;
    }

    // Counts `count` bytes against the limit of the current phase, shortening it to what is left.
    bool take(std::size_t& count) {
        std::size_t* left = m_bodyBytesLeft ? &*m_bodyBytesLeft : &m_headerBytesLeft;
        if (*left == 0) {
            m_trouble =
                m_bodyBytesLeft ? ConnectionTrouble::BodyTooLarge : ConnectionTrouble::HeadersTooLarge;
            return false;
        }
        count = std::min(count, *left);
        *left -= count;
        return true;
    }

    int m_fd;
    milliseconds m_readTimeout;
    milliseconds m_writeTimeout;
    std::array<char, 4096> m_buffer{};
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::optional<SteadyClock::time_point> m_deadline;  // while reading the line and headers
    std::size_t m_headerBytesLeft = kHeaderBytes;
    std::optional<std::size_t> m_bodyBytesLeft;  // once the headers are in
    ConnectionTrouble m_trouble = ConnectionTrouble::None;
    bool m_closeRequested = false;
};

// The connection this thread is serving; handlers run on the connection's thread.
thread_local ConnectionStream* t_connection = nullptr;

struct Serving {
    explicit Serving(ConnectionStream& stream) { t_connection = &stream; }
    ~Serving() { t_connection = nullptr; }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
};

}  // namespace

ConnectionTrouble currentConnectionTrouble() {
    return t_connection ? t_connection->trouble() : ConnectionTrouble::None;
}

GuardedServer::GuardedServer(ConnectionLimits limits) : m_limits(limits) {
    set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        loseMarkedAnswer(req, res);
        if (t_connection && res.get_header_value("Connection") == "close") t_connection->requestClose();
    });
}

void GuardedServer::widenBacklog() {
    if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    ConnectionStream stream(sock, toMs(read_timeout_sec_, read_timeout_usec_),
                            toMs(write_timeout_sec_, write_timeout_usec_));
    bool ok = false;
    {
        const Serving serving(stream);
        const auto setupRequest = [this, &stream](httplib::Request& req) {
            const std::size_t limit = req.is_multipart_form_data() ? m_limits.uploadBody : m_limits.jsonBody;
            stream.startBody(limit + limit / 8 + 4096);  // the exact limit is checked on the body itself
        };
        for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
            if (!stream.awaitRequest(std::chrono::seconds(keep_alive_timeout_sec_), svr_sock_)) break;
            stream.startHeaders(m_limits.headerTimeout);
            bool clientCloses = false;
            ok = process_request(stream, left == 1, clientCloses, setupRequest);
            if (!ok || clientCloses || stream.mustClose()) break;
        }
    }
    stream.close();
    return ok;
}

}  // namespace kestrova::local
