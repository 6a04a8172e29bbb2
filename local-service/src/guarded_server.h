#pragma once
// The plain-HTTP server, with each connection kept in check. httplib's own waits are per read, so a
// client sending a byte every few seconds would hold a thread for ever, and bodies without a length are
// read to their end whatever their size. Here:
// - a request's line and headers must arrive within a time limit in total, and within 64 KiB;
// - a body is read only up to the limit of its kind (room left for chunk framing);
// - an answer that says "Connection: close" closes, after letting the client read it.
// HTTPS keeps httplib's own connection handling.

#include <chrono>
#include <cstddef>

#include <httplib.h>

namespace kestrova::local {

struct ConnectionLimits {
    std::chrono::milliseconds headerTimeout{10000};
    std::size_t jsonBody = 0;    // any body that is not multipart
    std::size_t uploadBody = 0;  // multipart bodies
};

// What cut short the request being served on this thread, so that httplib's bare refusal (400) can be
// answered with the real reason.
enum class ConnectionTrouble { None, HeadersTooSlow, HeadersTooLarge, BodyTooLarge };
ConnectionTrouble currentConnectionTrouble();

// Uses the post-routing handler; do not replace it.
class GuardedServer final : public httplib::Server {
public:
    explicit GuardedServer(ConnectionLimits limits);

    // httplib listens with a backlog of 5: a burst of connections (the client opens several at once)
    // would have the kernel drop the rest and retry a second later. Call once bound.
    void widenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits m_limits;
};

}  // namespace kestrova::local
