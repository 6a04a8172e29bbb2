/*
 * Parses and writes JSON and reads typed members out of it. The readers build on member(), which
 * treats a missing key, a null value and a parent that is no object alike as absent. For a value
 * of the wrong type the opt readers throw through typeError(), while textOr(), intOr() and
 * dateOr() answer as if it were absent. Both parse functions check the nesting depth before the
 * parser runs.
 */
#include "core/json/json.h"

#include "core/json/json_depth.h"

namespace kestrova {

// `expected` is a marked source text, not a finished word: it becomes a ProgramText of its own, so
// the log's form and the shown form each name the type in their own language.
void typeError(const char* key, const char* expected) {
    throw DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "字段 %1 类型错误，应为%2。"))
                            .arg(QString::fromUtf8(key), errorMessage(expected)));
}

// The pointer leads into `object`, so it must not be used after that value is changed or
// destroyed.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

void requireRecord(const Json& json) {
    if (!json.is_object()) throw DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "返回内容类型错误，应为对象。")));
}

std::optional<double> optNumber(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    // Whole numbers pass as well, so 3 reads as 3.0; the text "3" throws.
    if (!v->is_number()) typeError(key, QT_TRANSLATE_NOOP("kestrova::Errors", "数字"));
    return v->get<double>();
}

JsonTooDeepError::JsonTooDeepError() : DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "内容层级过深，无法读取。"))) {}

Json parseOutsideJson(const QByteArray& text) {
    if (nestsDeeperThan(text.constData(), std::size_t(text.size()))) throw JsonTooDeepError();
    // With exceptions off, malformed text gives a discarded value, which the caller must test for
    // with is_discarded(). Too deep nesting throws all the same.
    return Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
}

Json parseJson(const QByteArray& text) {
    if (nestsDeeperThan(text.constData(), std::size_t(text.size()))) throw JsonTooDeepError();
    // The parser's own exception type ends here: callers see a DecodingError for bad syntax, and
    // JsonTooDeepError derives from it.
    try {
        return Json::parse(text.constData(), text.constData() + text.size());
    } catch (const Json::parse_error&) {
        throw DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "无法解析的 JSON 内容。")));
    }
}

QByteArray dumpJson(const Json& value) {
    // The replace handler puts U+FFFD in place of invalid UTF-8, where the default one would
    // throw. An indent of -1 keeps the result on one line.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString textOr(const Json& object, const char* key, const QString& fallback) {
    const Json* v = member(object, key);
    return v && v->is_string() ? qstr(v->get_ref<const std::string&>()) : fallback;
}

std::int64_t intOr(const Json& object, const char* key, std::int64_t fallback) {
    const Json* v = member(object, key);
    // A number written as 2.0 is a float to the parser and gives the fallback.
    return v && (v->is_number_integer()) ? v->get<std::int64_t>() : fallback;
}

std::optional<QDateTime> dateOr(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v || !v->is_string()) return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(qstr(v->get_ref<const std::string&>()), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    // A text with an offset is converted: 10:00Z becomes 12:00 at UTC+2. One without an offset was
    // already read as local time.
    return parsed.toLocalTime();
}

std::optional<QString> optText(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) typeError(key, QT_TRANSLATE_NOOP("kestrova::Errors", "文本"));
    return qstr(v->get_ref<const std::string&>());
}

std::optional<std::int64_t> optInt(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) typeError(key, QT_TRANSLATE_NOOP("kestrova::Errors", "整数"));
    return v->get<std::int64_t>();
}

std::optional<bool> optBool(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) typeError(key, QT_TRANSLATE_NOOP("kestrova::Errors", "布尔值"));
    return v->get<bool>();
}

const Json* optObject(const Json& object, const char* key) {
    const Json* v = member(object, key);
    // Null is left to mean absent alone, since a wrong type throws.
    if (v && !v->is_object()) typeError(key, QT_TRANSLATE_NOOP("kestrova::Errors", "对象"));
    return v;
}

const Json* optArray(const Json& object, const char* key) {
    const Json* v = member(object, key);
    if (v && !v->is_array()) typeError(key, QT_TRANSLATE_NOOP("kestrova::Errors", "数组"));
    return v;
}

void requireObject(const Json& value, const char* what) {
    if (!value.is_object()) {
        throw DecodingError(errorMessage(QT_TRANSLATE_NOOP("kestrova::Errors", "%1 不是 JSON 对象。"))
                                .arg(errorMessage(what)));
    }
}

// Qt writes a local time without its offset, so it is first recast to a fixed one: noon at UTC+2
// ends in 12:00:00.000+02:00 and names the same instant anywhere.
QString isoText(const QDateTime& dateTime) { return dateTime.toOffsetFromUtc(dateTime.offsetFromUtc()).toString(Qt::ISODateWithMs); }

}  // namespace kestrova
