/*
 * Reduces an error event to an allow-list by building a new object rather than deleting from the
 * old one, so a member that no rule names is left out. scrub() copies the plain top-level fields
 * with pick(), adds the system through os(), and applies one rule per element to exceptions,
 * threads and debug images through addList(). Exceptions and threads share frames(), which passes
 * each stack frame to frame(). Text from code and paths goes through identifier() or filename().
 */
#include "brenvik_app_monitoring/native_privacy.h"

#include <QRegularExpression>

#include <set>

namespace brenvik::NativePrivacy {

namespace {

bool matches(const QRegularExpression& pattern, const std::string& text) {
    return pattern.match(platform::toQString(text)).hasMatch();
}

// Answers null for a missing key and for a value that is not an object, so lookups can be chained
// without type checks. The pointer refers into the given map and holds only while that map is
// unchanged.
const Json* member(const Json& map, const char* key) {
    if (!map.is_object())
        return nullptr;
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

// A list source counts only when every element is a map.
const Json* listOfMaps(const Json* value) {
    if (!value || !value->is_array())
        return nullptr;
    // A single element of another type refuses the whole list. This lets the item rules call
    // value() on each element, which throws on anything but an object.
    for (const Json& item : *value) {
        if (!item.is_object())
            return nullptr;
    }
    return value;
}

// Null, maps and lists do not count as scalars.
bool isScalar(const Json& value) {
    return value.is_string() || value.is_number() || value.is_boolean();
}

// Numeric and address fields carry no free text: a text there is dropped unless it has the field's form.
void copyNumbers(Json& out, const Json& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (const Json* value = member(map, key); value && (value->is_number() || value->is_boolean()))
            out[key] = *value;
    }
}

void copyMatching(Json& out, const Json& map, std::initializer_list<const char*> keys,
                  const QRegularExpression& pattern) {
    // Numbers pass without a test and texts must fit the pattern: for addresses, "0x1f" is kept
    // and "main+4" is dropped. Booleans are not copied.
    for (const char* key : keys) {
        const Json* value = member(map, key);
        if (value &&
            (value->is_number() || (value->is_string() && matches(pattern, value->get<std::string>()))))
            out[key] = *value;
    }
}

const QRegularExpression& addressPattern() {
    static const QRegularExpression pattern(QStringLiteral("^0x[0-9a-fA-F]+$"));
    return pattern;
}

// A null result means that scrub() writes no contexts at all. This happens when the name is
// missing or not in the known set, and a version alone is never kept.
Json os(const Json& event) {
    const Json* contexts = member(event, "contexts");
    const Json* system = contexts ? member(*contexts, "os") : nullptr;
    const Json* name = system ? member(*system, "name") : nullptr;
    if (!name || !name->is_string())
        return nullptr;
    static const std::set<std::string> known = {"iOS", "Android", "macOS", "Mac OS X", "Windows", "Linux"};
    const auto& text = name->get_ref<const std::string&>();
    // The comparison is case-sensitive, so "windows" is refused although "Windows" is known.
    if (!known.count(text))
        return nullptr;
    Json out = Json::object();
    out["name"] = text;
    static const QRegularExpression versionPattern(QStringLiteral("^[0-9.]+$"));
    const Json* version = member(*system, "version");
    // An unfitting version is left out while the name stays: "14.2" is kept, "14 beta" is not.
    if (version && version->is_string() && matches(versionPattern, version->get<std::string>()))
        out["version"] = *version;
    return out;
}

Json exceptionValue(const Json& item) {
    Json out = Json::object();
    // An absent type reads as null, which identifier() refuses, so the fallback name covers both
    // missing and unsuitable types.
    out["type"] = identifier(item.value("type", Json())).value_or("NativeError");
    // Written whatever the source holds, because an exception message can contain any text.
    out["value"] = "[redacted]";
    if (const Json* stack = member(item, "stacktrace"); stack && stack->is_object())
        out["stacktrace"] = frames(*stack);
    return out;
}

Json thread(const Json& item) {
    Json out = Json::object();
    copyNumbers(out, item, {"id", "crashed", "current"});
    if (const Json* stack = member(item, "stacktrace"); stack && stack->is_object())
        out["stacktrace"] = frames(*stack);
    return out;
}

// Fields that do not fit are left out, but a file name that is a text always yields an entry, at
// least the redaction mark.
Json frame(const Json& item) {
    Json out = Json::object();
    copyNumbers(out, item, {"lineno", "colno", "in_app"});
    copyMatching(out, item, {"instruction_addr", "symbol_addr", "image_addr"}, addressPattern());
    if (const Json* file = member(item, "filename"); file && file->is_string())
        out["filename"] = filename(file->get<std::string>());
    if (const auto function = identifier(item.value("function", Json())))
        out["function"] = *function;
    return out;
}

Json debugImage(const Json& item) {
    // The pattern has no slash, so a path under one of these keys is dropped. The two file keys
    // below are instead cut down to their last segment.
    static const QRegularExpression token(QStringLiteral("^[a-zA-Z0-9_.:+-]+$"));
    Json out = Json::object();
    copyMatching(out, item, {"type", "debug_id", "code_id", "image_addr", "image_size", "arch", "uuid"},
                 token);
    for (const char* key : {"code_file", "debug_file"}) {
        if (const Json* file = member(item, key); file && file->is_string())
            out[key] = filename(file->get<std::string>());
    }
    return out;
}

// {key: {"values"|"images": [rule(item)...]}} when the source is a map holding a list of maps.
template <typename Rule>
void addList(Json& out, const Json& event, const char* key, const char* listKey, Rule rule) {
    // The key is written only when its source has the expected shape. An empty source list has it
    // and gives an empty list, while a list with one plain number leaves the key out.
    const Json* outer = member(event, key);
    const Json* items = outer ? listOfMaps(member(*outer, listKey)) : nullptr;
    if (!items)
        return;
    Json list = Json::array();
    for (const Json& item : *items)
        list.push_back(rule(item));
    Json wrapper = Json::object();
    wrapper[listKey] = std::move(list);
    out[key] = std::move(wrapper);
}

} // namespace

Json pick(const Json& map, std::initializer_list<const char*> keys) {
    Json out = Json::object();
    for (const char* key : keys) {
        // Only scalars: a map or list under an allowed key could carry anything.
        if (const Json* value = member(map, key); value && isScalar(*value))
            out[key] = *value;
    }
    return out;
}

// The result holds a "frames" list in every case; it is empty when the source list is missing or
// refused.
Json frames(const Json& stacktrace) {
    Json list = Json::array();
    if (const Json* items = listOfMaps(member(stacktrace, "frames"))) {
        for (const Json& item : *items)
            list.push_back(frame(item));
    }
    Json out = Json::object();
    out["frames"] = std::move(list);
    return out;
}

// Accepts names such as "std::vector<int>". A text with a space or parentheses, such as
// "run(int)", gives nothing, so the caller decides on a fallback or an omission.
std::optional<std::string> identifier(const Json& value) {
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z_$][a-zA-Z0-9_.$<>:+-]*$"));
    if (!value.is_string() || !matches(pattern, value.get<std::string>()))
        return std::nullopt;
    return value.get<std::string>();
}

// Keeps the last path segment only. "C:\src\main.cpp?x=1" is cut at the question mark, its
// backslashes become slashes, and "main.cpp" remains.
std::string filename(const std::string& path) {
    QString text = platform::toQString(path);
    static const QRegularExpression cut(QStringLiteral("[?#]"));
    const QStringList pieces = text.split(cut, Qt::SkipEmptyParts);
    text = pieces.isEmpty() ? QString() : pieces.first();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Splitting an empty text still gives one empty piece, so last() has an element. That piece
    // fails the pattern and is redacted, as is the result for a path ending in a slash.
    const QString last = text.split(QLatin1Char('/')).last();
    static const QRegularExpression base(QStringLiteral("^[a-zA-Z0-9_.+-]+$"));
    return base.match(last).hasMatch() ? last.toStdString() : std::string("[redacted]");
}

// An event that is not an object gives an empty object, since every lookup goes through member().
// To keep a further field, name it here or in one of the item rules.
Json scrub(const Json& event) {
    Json out = pick(event, {"event_id", "timestamp", "platform", "level", "release", "dist", "environment"});
    if (Json system = os(event); !system.is_null()) {
        Json contexts = Json::object();
        contexts["os"] = std::move(system);
        out["contexts"] = std::move(contexts);
    }
    addList(out, event, "exception", "values", exceptionValue);
    addList(out, event, "threads", "values", thread);
    addList(out, event, "debug_meta", "images", debugImage);
    return out;
}

} // namespace brenvik::NativePrivacy
