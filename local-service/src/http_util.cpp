/*
 * Turns results and failures into HTTP answers, reads JSON bodies, and holds the text, time,
 * random and hash helpers the handlers use. A handler parses its body with parseJsonObject, then
 * takes fields out with the optional and require readers, which throw ApiError at the first bad
 * field. An error answer takes its form from errorStyleFor and is written by writeError; JSON
 * answers of either outcome pass through sendJson. Nothing here keeps state between calls, so the
 * functions depend only on their arguments, the clock's zone and the random source.
 */
#include "http_util.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "json_depth.h"
#include "wire_contract.h"

namespace kestrova::local {

namespace {

// Lies below the general API prefix, so errorStyleFor has to test it first.
constexpr std::string_view kAccountPrefix = "/api/account/auth/";

// Fallback for an Envelope error raised without its own code. A status outside the list keeps its
// number: 418 gives "HTTP_418".
std::string statusCodeName(int status) {
    switch (status) {
        case 400:
            return "BAD_REQUEST";
        case 401:
            return "UNAUTHORIZED";
        case 403:
            return "FORBIDDEN";
        case 404:
            return "NOT_FOUND";
        case 405:
            return "METHOD_NOT_ALLOWED";
        case 408:
            return "REQUEST_TIMEOUT";
        case 409:
            return "CONFLICT";
        case 413:
            return "PAYLOAD_TOO_LARGE";
        case 429:
            return "TOO_MANY_REQUESTS";
        case 431:
            return "REQUEST_HEADER_FIELDS_TOO_LARGE";
        case 500:
            return "INTERNAL_ERROR";
        case 502:
            return "BAD_GATEWAY";
        case 503:
            return "SERVICE_UNAVAILABLE";
        case 504:
            return "GATEWAY_TIMEOUT";
        default:
            return "HTTP_" + std::to_string(status);
    }
}

}  // namespace

// The order of the tests decides: account paths also match the API prefix, and testing that first
// would answer them with the envelope. A path matching none of the prefixes gets plain text.
ErrorStyle errorStyleFor(std::string_view path) {
    if (path.starts_with(kAccountPrefix) || path.starts_with("/admin/")) return ErrorStyle::Detail;
    if (path.starts_with(wire::kApiPrefix)) return ErrorStyle::Envelope;
    return ErrorStyle::Text;
}

// Only the Envelope form carries `code` and `details`; the other two drop them and send the
// message alone.
void writeError(httplib::Response& res, ErrorStyle style, int status, const std::string& code,
                const std::string& message, const Json& details) {
    // Needed for the Text branch, which does not pass through sendJson and would otherwise leave
    // the status unset.
    res.status = status;
    switch (style) {
        case ErrorStyle::Detail:
            sendJson(res, Json{{"detail", message}}, status);
            break;
        case ErrorStyle::Envelope:
            sendJson(res,
                     Json{{"success", false},
                          {"error",
                           {{"code", code.empty() ? statusCodeName(status) : code},
                            {"message", message},
                            {"details", details}}}},
                     status);
            break;
        case ErrorStyle::Text:
            res.set_content(message + "\n", "text/plain; charset=utf-8");
            break;
    }
}

void sendData(httplib::Response& res, const Json& data, int status) {
    sendJson(res, Json{{"success", true}, {"data", data}}, status);
}

namespace {

// Whether an If-None-Match value ("*", or a list of tags, weak or strong) names `tag`; compared
// weakly, as the header asks.
bool namesTag(std::string_view header, std::string_view tag) {
    // Drops a leading W/ so that W/"ab" and "ab" compare equal. substr accepts texts shorter than
    // two characters, so no length test is needed.
    const auto opaque = [](std::string_view t) {
        if (t.substr(0, 2) == "W/") t.remove_prefix(2);
        return t;
    };
    std::size_t start = 0;
    // Walks the comma-separated pieces. With `<=` an empty header or a trailing comma gives one
    // last empty piece, which the test below skips; after the final piece `start` is size + 1 and
    // the loop ends.
    while (start <= header.size()) {
        std::size_t end = header.find(',', start);
        if (end == std::string_view::npos) end = header.size();
        const std::string one = trim(header.substr(start, end - start));
        if (one == "*" || (!one.empty() && opaque(one) == opaque(tag))) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// The answer is built in full before the tag, because the tag is a hash of the serialised text.
// Json keeps insertion order, so the same data built in the same order gives the same tag. A 304
// saves the transfer, not the work of building the data.
void sendPolledData(const httplib::Request& req, httplib::Response& res, const Json& data, bool validators) {
    sendData(res, data);
    if (!validators) return;
    // The first 32 of 64 hex digits, 128 bits of the hash, inside the quotes that an ETag needs.
    const std::string tag = "\"" + sha256Hex(res.body).substr(0, 32) + "\"";
    res.set_header("ETag", tag);
    if (req.has_header("If-None-Match") && namesTag(req.get_header_value("If-None-Match"), tag)) {
        res.status = 304;
        res.body.clear();
    }
}

void sendJson(httplib::Response& res, const Json& body, int status) {
    res.status = status;
    // Texts from the request may be quoted back; bytes that are not UTF-8 must not fail the answer.
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

// Checks run from cheap to costly: size, then nesting on the raw text, and only then is a value
// tree built. The depth check must stay ahead of the parse, or a deeply nested body would be built
// before it is refused.
Json parseJsonObject(const httplib::Request& req, std::size_t limit) {
    if (req.body.size() > limit) throw ApiError(413, "PAYLOAD_TOO_LARGE", "请求内容过大。");
    if (nestsDeeperThan(req.body.data(), req.body.size(), kMaxJsonDepth))
        throw ApiError(400, "INVALID_JSON", "请求内容嵌套过深。");
    // With exceptions off, malformed text, an empty body included, comes back as a discarded value
    // and is answered as a 400.
    Json body = Json::parse(req.body, nullptr, /*allow_exceptions=*/false);
    if (body.is_discarded()) throw ApiError(400, "INVALID_JSON", "请求内容不是有效的 JSON。");
    // Valid JSON such as [] or 3 gets this far; the field readers need an object to look keys up
    // in.
    if (!body.is_object()) throw ApiError(400, "INVALID_JSON", "请求内容格式不正确。");
    return body;
}

// Missing, null and "" all come back as "", so a caller cannot tell them apart.
std::string optionalText(const Json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    if (!it->is_string()) {
        throw ApiError(400, "VALIDATION_ERROR", std::string("参数 ") + key + " 类型不正确。",
                       Json{{"field", key}});
    }
    return it->get<std::string>();
}

// A wrong type is refused inside optionalText with its own message; the empty test here covers
// missing, null and "". The text is not trimmed, so " " passes.
std::string requireText(const Json& body, const char* key) {
    std::string value = optionalText(body, key);
    if (value.empty()) {
        throw ApiError(400, "VALIDATION_ERROR", std::string("缺少必填参数 ") + key + "。",
                       Json{{"field", key}});
    }
    return value;
}

namespace {

// Does not return, which lets the readers call get<> straight after their type test.
[[noreturn]] void wrongType(const char* key) {
    throw ApiError(400, "VALIDATION_ERROR", std::string("参数 ") + key + " 类型不正确。",
                   Json{{"field", key}});
}

}  // namespace

std::optional<long long> optionalInt(const Json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    // Goes by how the number was written: 3 passes, 3.0 is parsed as a floating value and refused.
    if (!it->is_number_integer()) wrongType(key);
    return it->get<long long>();
}

bool optionalBool(const Json& body, const char* key, bool fallback) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return fallback;
    // Only true and false pass; 1 and "true" are refused.
    if (!it->is_boolean()) wrongType(key);
    return it->get<bool>();
}

// Order, duplicates and empty texts are kept. Null is accepted for the whole field but not for an
// element: ["a", null] is refused.
std::vector<std::string> optionalTextList(const Json& body, const char* key) {
    std::vector<std::string> out;
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return out;
    if (!it->is_array()) wrongType(key);
    for (const Json& element : *it) {
        if (!element.is_string()) wrongType(key);
        out.push_back(element.get<std::string>());
    }
    return out;
}

std::string trim(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    // The second search cannot fail, since `first` has already found a non-space character. " ab "
    // gives first 1, last 2, length 2.
    return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

// Bytes E4 B8 41 show the recovery: E4 expects three bytes, B8 fits, 41 does not, so E4 B8 becomes
// one U+FFFD and 41 is read afresh as "A". The result can be longer than the input, as one bad
// byte becomes three.
std::string toValidUtf8(std::string_view text) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out += text[i++];
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms, surrogates
        // and code points above U+10FFFF.
        std::size_t length = 0;
        // These bounds narrow the second byte only; later bytes use the full 80 to BF range. E0 80
        // is refused as overlong, ED A0 as a surrogate.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // Counts the bytes accepted so far, the lead included. A byte that does not fit is not
        // counted, so the next round sees it as a possible lead. With length 0 (80 to C1, F5 to
        // FF) the loop is skipped and one byte is consumed.
        std::size_t n = 1;
        while (n < length && i + n < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + n]);
            if (next < (n == 1 ? low : 0x80) || next > (n == 1 ? high : 0xBF)) break;
            ++n;
        }
        // Also false for a sequence cut off by the end of the text, which becomes a single
        // replacement.
        if (length != 0 && n == length) {
            out.append(text.substr(i, n));
        } else {
            out += kReplacement;
        }
        i += n;
    }
    return out;
}

// The scheme is matched with exact case and one space; further spaces around the token are
// dropped. A header with nothing but spaces after the scheme gives "".
std::string bearerToken(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view scheme = "Bearer ";
    if (header.size() <= scheme.size() || !header.starts_with(scheme)) return {};
    std::string token = header.substr(scheme.size());
    const auto first = token.find_first_not_of(' ');
    const auto last = token.find_last_not_of(' ');
    if (first == std::string::npos) return {};
    return token.substr(first, last - first + 1);
}

// httplib reads a route as a regular expression, so "/a.b" must become "/a\.b" or the dot would
// match any character.
std::string exactPattern(std::string_view path) {
    std::string out;
    for (char c : path) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string apiPath(std::string_view relative) {
    return std::string(wire::kApiPrefix) + std::string(relative);
}

// Fractions of a second are dropped. localtime_r fills a local struct, so threads do not share a
// buffer.
std::string isoTime(TimePoint t) {
    const std::time_t seconds = Clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    // The sign is printed separately, so the digits come from the absolute offset. -12600 seconds
    // gives 3 hours and 1800 / 60 = 30 minutes, "-03:30". The remainder keeps the hours within two
    // digits.
    const int magnitude = static_cast<int>((offset < 0 ? -offset : offset) % 86400);
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 3600,
                  (magnitude % 3600) / 60);
    return std::string(stamp) + zone;
}

// Gives two characters per byte, so randomHex(4) is 8 long. A failing random source throws instead
// of returning the zero-filled buffer as if it were random.
std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
        throw std::runtime_error("random source failed");
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (unsigned char c : raw) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0f];
    }
    return out;
}

std::string randomDigits(std::size_t count) {
    std::string out;
    while (out.size() < count) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1) throw std::runtime_error("random source failed");
        // Bytes 250 to 255 are thrown away and drawn again. Kept, they would give digits 0 to 5 26
        // source values each against 25 for the rest.
        if (byte < 250) out += static_cast<char>('0' + byte % 10);  // 250 keeps the digits uniform
    }
    return out;
}

// Keeps the first three and last four characters: "13812345678" becomes "138****5678". Below seven
// the two kept parts would overlap, so the text comes back as it is.
std::string maskPhone(const std::string& phone) {
    if (phone.size() < 7) return phone;
    return phone.substr(0, 3) + "****" + phone.substr(phone.size() - 4);
}

// Works in one pass, so the & of an entity it has just written is not escaped again. Calling it
// twice does escape twice: "&lt;" becomes "&amp;lt;". Both kinds of quote are covered, so the
// result also fits inside a quoted attribute.
std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Gives 64 lower-case digits, high half of each byte first: 0xAF is written "af".
std::string sha256Hex(std::string_view data) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0f];
    }
    return out;
}

}  // namespace kestrova::local
