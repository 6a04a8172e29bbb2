#pragma once
// A loopback HTTP server whose answers a test writes route by route.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace kestrova::testkit {

// A loopback server whose answers the test writes; counts what reaches it.
class ScriptedServer {
public:
    ScriptedServer() {
        m_server.set_keep_alive_max_count(1);
        m_port = m_server.bind_to_any_port("127.0.0.1");
    }
    ~ScriptedServer() {
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
    }
    httplib::Server& routes() { return m_server; }
    void start() {
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    [[nodiscard]] std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::atomic<int> hits{0};
    std::string lastBody;

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace kestrova::testkit
