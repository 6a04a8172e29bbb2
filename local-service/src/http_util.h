#pragma once
// Answer forms, request-body reading and small text helpers shared by every endpoint group.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "json_depth.h"
#include "state.h"

namespace kestrova::local {

using Json = nlohmann::ordered_json;

// How failures are answered on a path: account and admin endpoints use {"detail": …}, the other API
// endpoints the envelope, pages and files plain text.
enum class ErrorStyle { Envelope, Detail, Text };
ErrorStyle errorStyleFor(std::string_view path);

// Thrown by handlers; the server's exception handler answers it in the path's error style.
struct ApiError : std::runtime_error {
    ApiError(int status, std::string code, const std::string& message, Json details = nullptr)
        : std::runtime_error(message), status(status), code(std::move(code)), details(std::move(details)) {}
    int status;
    std::string code;
    Json details;
};

void writeError(httplib::Response& res, ErrorStyle style, int status, const std::string& code,
                const std::string& message, const Json& details = nullptr);
// {"success": true, "data": …}
void sendData(httplib::Response& res, const Json& data, int status = 200);
// sendData for an answer clients poll: with `validators`, it carries an ETag (a hash of the body), and
// a request whose If-None-Match names that tag is answered 304 with no body.
void sendPolledData(const httplib::Request& req, httplib::Response& res, const Json& data, bool validators);
// A plain JSON answer (account endpoints, update feed, admin).
void sendJson(httplib::Response& res, const Json& body, int status = 200);

// The body as a JSON object; bodies over `limit`, nested deeper than kMaxJsonDepth, malformed JSON and
// non-objects throw ApiError.
Json parseJsonObject(const httplib::Request& req, std::size_t limit);
// A required non-empty text field; missing, null, empty or non-text throws ApiError.
std::string requireText(const Json& body, const char* key);
// An optional text field: "" when missing or null, ApiError when of another type.
std::string optionalText(const Json& body, const char* key);

// An optional whole number: nullopt when missing or null, ApiError when of another type (2.5 included).
std::optional<long long> optionalInt(const Json& body, const char* key);
// An optional flag: `fallback` when missing or null, ApiError when of another type.
bool optionalBool(const Json& body, const char* key, bool fallback);
// An optional array of texts: empty when missing or null, ApiError for anything else.
std::vector<std::string> optionalTextList(const Json& body, const char* key);
// Leading and trailing white space removed.
std::string trim(std::string_view text);
// The text with every byte sequence that is not UTF-8 replaced by U+FFFD, one per maximal bad run
// (the usual way); valid text comes back unchanged.
std::string toValidUtf8(std::string_view text);

// "Bearer xyz" → "xyz"; "" when the header is missing or of another scheme.
std::string bearerToken(const httplib::Request& req);

// An httplib route pattern matching exactly this path.
std::string exactPattern(std::string_view path);
// kApiPrefix + relative path, e.g. "/api/health".
std::string apiPath(std::string_view relative);

// ISO-8601 with the local offset, e.g. "2024-05-01T16:00:00+08:00".
std::string isoTime(TimePoint t);
std::string randomHex(std::size_t bytes);
std::string randomDigits(std::size_t count);
std::string maskPhone(const std::string& phone);
std::string htmlEscape(std::string_view text);
std::string sha256Hex(std::string_view data);

}  // namespace kestrova::local
