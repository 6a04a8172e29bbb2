#pragma once
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "core/errors/app_error.h"

namespace kestrova {

// Objects keep the order their keys arrived in.
using Json = nlohmann::ordered_json;

[[nodiscard]] inline QString qstr(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
[[nodiscard]] inline std::string sstr(const QString& s) { return s.toStdString(); }

// Parses UTF-8 JSON text; DecodingError when it is not JSON or nests too deep.
[[nodiscard]] Json parseJson(const QByteArray& text);
// JSON text from outside: a discarded value when it is not JSON; JsonTooDeepError when it nests
// deeper than kMaxJsonDepth.
[[nodiscard]] Json parseOutsideJson(const QByteArray& text);

class JsonTooDeepError : public DecodingError {
public:
    JsonTooDeepError();
};
[[nodiscard]] QByteArray dumpJson(const Json& value);

// Lenient reads: absent, null or another type give the fallback.
[[nodiscard]] QString textOr(const Json& object, const char* key, const QString& fallback);
[[nodiscard]] std::int64_t intOr(const Json& object, const char* key, std::int64_t fallback);
// An ISO-8601 date; absent or unreadable gives nothing. A text without zone is local time.
[[nodiscard]] std::optional<QDateTime> dateOr(const Json& object, const char* key);

// The member, or nullptr when it is missing or null (or `object` is no object).
[[nodiscard]] const Json* member(const Json& object, const char* key);
// Raises the DecodingError of a key holding the wrong kind of value; `expected` names the kind,
// marked QT_TRANSLATE_NOOP("kestrova::Errors", …).
[[noreturn]] void typeError(const char* key, const char* expected);
// Raises DecodingError unless a record read from the service is an object.
void requireRecord(const Json& json);

// Strict reads: absent or null give nothing; another type raises DecodingError naming the key.
[[nodiscard]] std::optional<QString> optText(const Json& object, const char* key);
[[nodiscard]] std::optional<std::int64_t> optInt(const Json& object, const char* key);
[[nodiscard]] std::optional<bool> optBool(const Json& object, const char* key);
// An integer or a decimal.
[[nodiscard]] std::optional<double> optNumber(const Json& object, const char* key);
// The member if it is an object, a type error if it is something else, nothing if absent.
[[nodiscard]] const Json* optObject(const Json& object, const char* key);
[[nodiscard]] const Json* optArray(const Json& object, const char* key);
// Raises DecodingError unless `value` is an object; `what` names it, marked like typeError's kind.
void requireObject(const Json& value, const char* what);

// ISO-8601 text with the local offset, e.g. "2026-12-15T13:30:00.000+08:00".
[[nodiscard]] QString isoText(const QDateTime& dateTime);

}  // namespace kestrova
