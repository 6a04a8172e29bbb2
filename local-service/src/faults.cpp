/*
 * Makes chosen requests fail or slow down on purpose, following rules written as text. parseFault
 * checks a rule and FaultSet keeps the rules in order behind a mutex. Before routing, applyFault
 * takes the first rule that matches the path and delays, answers, drops or marks the request. A
 * marked request runs its normal handler, and loseMarkedAnswer, which has to run after routing,
 * then cuts the connection. Both ways of cutting use abortConnection, which looks through the
 * process's descriptors for the socket with the request's addresses.
 */
#include "faults.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "http_util.h"

namespace kestrova::local {

namespace {

// Accepts a plain whole number with both bounds included. The key is used only to name the item in
// the error text.
int parseNumber(std::string_view key, std::string_view value, int min, int max) {
    int number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The end check refuses trailing characters: "500ms" stops after 500 and is rejected. An empty
    // value and a number too large for int are reported through ec.
    if (ec != std::errc() || end != value.data() + value.size() || number < min || number > max) {
        throw std::invalid_argument("fault: " + std::string(key) + " needs a number from " +
                                    std::to_string(min) + " to " + std::to_string(max) + ", got '" +
                                    std::string(value) + "'");
    }
    return number;
}

// Removes a single slash. Patterns and request paths both pass through here, so a rule matches
// whether or not it was written with the leading slash.
std::string_view stripSlash(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return path;
}

std::string faultMessage(int status) {
    if (status == 401) return "登录状态已失效，请重新登录。";
    if (status == 429) return "请求过于频繁，请稍后重试。";
    if (status >= 500) return "服务暂时不可用，请稍后重试。";
    return "请求失败，请稍后重试。";
}

// The port -1 stands for "no address". Real ports lie between 0 and 65535, so it can never equal
// one by accident.
struct PeerAddress {
    std::string ip;
    int port = -1;
};

// Puts an address into the text and host-order form that can be compared with the fields of the
// request. Other address families, such as Unix sockets, give the empty PeerAddress.
PeerAddress addressOf(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(addr);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        return {text, ntohs(v4.sin_port)};
    }
    if (addr.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(addr);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        return {text, ntohs(v6.sin6_port)};
    }
    return {};
}

// Descriptors that are not sockets fail at getsockname. The listening socket shares the local port
// but has no peer, so it fails at getpeername. Connections of other clients differ in the remote
// address or port.
bool isConnectionOf(int fd, const httplib::Request& req) {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return false;
    if (addressOf(local).port != req.local_port) return false;
    sockaddr_storage peer{};
    // The length is both input and output, and getsockname has overwritten it, so it must be set
    // to the full buffer size again.
    length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
    const PeerAddress remote = addressOf(peer);
    return remote.port == req.remote_port && remote.ip == req.remote_addr;
}

// Returns candidates, not sockets: files, pipes and even the descriptor used to read the directory
// may be in the list. isConnectionOf sorts them out.
std::vector<int> openDescriptors() {
    std::vector<int> fds;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        const std::string name = entry.path().filename().string();
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec == std::errc()) fds.push_back(fd);
    }
    if (!fds.empty()) return fds;
    // Used where /proc is not available: every number below the soft limit is tried. The cap of
    // 65536 keeps the scan short when the limit is huge or unlimited.
    rlimit limit{};
    const rlim_t count =
        getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min<rlim_t>(limit.rlim_cur, 65536) : 1024;
    for (rlim_t fd = 0; fd < count; ++fd) fds.push_back(static_cast<int>(fd));
    return fds;
}

}  // namespace

FaultRule parseFault(std::string_view text) {
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) throw std::invalid_argument("fault: expected PATTERN=SPEC");
    FaultRule rule;
    rule.pattern = std::string(stripSlash(text.substr(0, eq)));
    if (rule.pattern.empty()) throw std::invalid_argument("fault: empty path pattern");

    std::string_view spec = text.substr(eq + 1);
    std::vector<std::string> seen;
    while (!spec.empty()) {
        // Items end at each ";", so a body cannot contain one. Only the first ":" of an item
        // separates key and value, which leaves the colons of a JSON body intact.
        const auto semicolon = spec.find(';');
        const std::string_view item = spec.substr(0, semicolon);
        spec = semicolon == std::string_view::npos ? std::string_view{} : spec.substr(semicolon + 1);
        // Allows a trailing or doubled ";".
        if (item.empty()) continue;

        const auto colon = item.find(':');
        const std::string key(item.substr(0, colon));
        const std::string_view value =
            colon == std::string_view::npos ? std::string_view{} : item.substr(colon + 1);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            throw std::invalid_argument("fault: '" + key + "' given twice");
        }
        seen.push_back(key);

        // drop and lose are plain flags: "drop:1" matches no branch and ends as an unknown item.
        // For delay, status and times a missing value reaches parseNumber as empty text and is
        // refused there.
        if (key == "drop" && colon == std::string_view::npos) {
            rule.drop = true;
        } else if (key == "lose" && colon == std::string_view::npos) {
            rule.lose = true;
        } else if (key == "delay") {
            rule.delayMs = parseNumber(key, value, 0, 600000);
        } else if (key == "status") {
            rule.status = parseNumber(key, value, 200, 599);
        } else if (key == "body" && colon != std::string_view::npos) {
            // "body:" with nothing after it is valid and sets an empty body, which differs from
            // having no body at all.
            rule.body = std::string(value);
        } else if (key == "times") {
            rule.remaining = parseNumber(key, value, 1, 1000000);
        } else {
            throw std::invalid_argument("fault: unknown item '" + std::string(item) + "'");
        }
    }
    // A rule has to do something: "times:3" or "delay:0" alone would use up matches without any
    // effect.
    if (!rule.drop && !rule.lose && !rule.status && !rule.body && rule.delayMs == 0) {
        throw std::invalid_argument("fault: SPEC needs delay, status, body, drop or lose");
    }
    // Neither drop nor lose lets an answer out, so a status or body could never be seen. A delay
    // may be combined with either.
    if ((rule.drop || rule.lose) && (rule.status || rule.body)) {
        throw std::invalid_argument("fault: drop and lose cannot be combined with status or body");
    }
    if (rule.drop && rule.lose) throw std::invalid_argument("fault: drop and lose cannot be combined");
    return rule;
}

// "*" also matches nothing and runs across "/". For "a*c" against "abcbc", the star first takes
// "b" and "c" matches, but text remains; the matcher returns to the star, lets it take "bcb", and
// the last "c" completes the match.
bool globMatch(std::string_view pattern, std::string_view text) {
    // Iterative matcher with one backtrack point for the last "*".
    std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // Only the latest star is remembered. Whatever came before it has matched already, and
            // giving an earlier star more text could not help.
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the star takes one more character and the rest of the pattern is tried
            // again behind it.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars may match nothing, so "api*" accepts "api"; any other leftover pattern
    // character means no match.
    return p == pattern.size();
}

// The order of adding matters, since take() stops at the first match: a broad rule hides later
// ones until it is used up or cleared.
void FaultSet::add(FaultRule rule) {
    std::lock_guard lock(m_mutex);
    m_rules.push_back(std::move(rule));
}

void FaultSet::clear() {
    std::lock_guard lock(m_mutex);
    m_rules.clear();
}

std::optional<FaultRule> FaultSet::take(std::string_view path) {
    const std::string_view bare = stripSlash(path);
    std::lock_guard lock(m_mutex);
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        if (!globMatch(it->pattern, bare)) continue;
        // Copied before the erase, which would destroy the rule. The copy also lets the caller go
        // on without the lock.
        FaultRule used = *it;
        // With remaining at 2, the first use leaves 1 and the second removes the rule. The value
        // -1 fails the first test and is never counted down.
        if (it->remaining > 0 && --it->remaining == 0) m_rules.erase(it);
        return used;
    }
    return std::nullopt;
}

void abortConnection(const httplib::Request& req) {
    // httplib hands handlers no socket: find ours by its address pair. shutdown() (not close()) leaves the
    // descriptor to httplib, whose own write then fails quietly.
    for (int fd : openDescriptors()) {
        if (isConnectionOf(fd, req)) {
            ::shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

// By now the handler has done its work, and cutting the connection before the answer is written
// keeps the result from the client. Answers without the marker pass through unchanged.
void loseMarkedAnswer(const httplib::Request& req, httplib::Response& res) {
    if (!res.has_header(kLoseAnswerHeader)) return;
    res.headers.erase(kLoseAnswerHeader);
    abortConnection(req);
}

// Unhandled lets the request go on to its normal route, Handled ends it here. Taking a rule uses
// up one of its times, whichever effect follows.
httplib::Server::HandlerResponse applyFault(FaultSet& faults, const httplib::Request& req,
                                            httplib::Response& res) {
    using httplib::Server;
    if (req.path.starts_with("/admin/")) return Server::HandlerResponse::Unhandled;  // the knobs stay usable
    const std::optional<FaultRule> fault = faults.take(req.path);
    if (!fault) return Server::HandlerResponse::Unhandled;

    // Blocks only the thread of this request. take() has already released the mutex, so other
    // requests can still look up their rules.
    if (fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    if (fault->drop) {
        abortConnection(req);
        // The client cannot receive this status, as the connection is already shut down; Handled
        // keeps the real handler from running.
        res.status = 503;
        return Server::HandlerResponse::Handled;
    }
    if (fault->lose) {
        // The marker travels in the response itself, so no shared state has to link this request
        // to the later step.
        res.set_header(kLoseAnswerHeader, "1");
        return Server::HandlerResponse::Unhandled;
    }
    if (!fault->status && !fault->body) return Server::HandlerResponse::Unhandled;  // latency only

    // The body was never read; on a kept-alive connection it would be taken for the next request.
    if (req.get_header_value<std::uint64_t>("Content-Length") > 0 || req.has_header("Transfer-Encoding"))
        res.set_header("Connection", "close");

    if (fault->body) {
        // A body without a status is sent with 200. The text goes out unchecked under a JSON
        // content type, which is how a malformed answer is produced.
        res.status = fault->status.value_or(200);
        res.set_content(*fault->body, "application/json; charset=utf-8");
    } else {
        // The status is certain to be set here, because a rule with neither status nor body has
        // returned above.
        writeError(res, errorStyleFor(req.path), *fault->status, {}, faultMessage(*fault->status));
    }
    return Server::HandlerResponse::Handled;
}

}  // namespace kestrova::local
