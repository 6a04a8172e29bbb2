#pragma once
// Fault knobs: latency, a chosen status, a malformed body or a dropped connection for matching paths.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>

namespace kestrova::local {

struct FaultRule {
    std::string pattern;  // glob on the path without its leading "/"; "*" matches any run of characters
    int delayMs = 0;
    std::optional<int> status;
    std::optional<std::string> body;
    bool drop = false;
    // Handle the request, then close the connection instead of answering: the work is done, the
    // client never hears of it (a paid call whose answer is lost).
    bool lose = false;
    int remaining = -1;  // times left; -1 = every time
};

// Parses "PATTERN=SPEC" (see usageText()); throws std::invalid_argument with the reason.
FaultRule parseFault(std::string_view text);
bool globMatch(std::string_view pattern, std::string_view text);

class FaultSet {
public:
    void add(FaultRule rule);
    void clear();
    // The first rule that matches the path, counted as used once.
    std::optional<FaultRule> take(std::string_view path);

private:
    std::mutex m_mutex;
    std::vector<FaultRule> m_rules;
};

// Ends the request's connection without a byte of answer.
void abortConnection(const httplib::Request& req);

// The response header that marks an answer to be lost; the post-routing handler acts on it.
inline constexpr const char* kLoseAnswerHeader = "X-Kestrova-Lose-Answer";

// After routing: ends the connection of an answer marked to be lost.
void loseMarkedAnswer(const httplib::Request& req, httplib::Response& res);

// Applies a matching fault before routing; Handled when the fault answered (or dropped) the request.
// Sleeps without holding any lock.
httplib::Server::HandlerResponse applyFault(FaultSet& faults, const httplib::Request& req,
                                            httplib::Response& res);

}  // namespace kestrova::local
