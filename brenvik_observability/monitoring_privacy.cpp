/*
 * Builds fresh objects from lists of permitted keys and value shapes, so a key that is not named
 * here is dropped. Control starts in scrubEvent, which copies plain scalars and then hands
 * exceptions, threads, debug images and breadcrumbs to one rule per item. Exception and thread
 * items pass their stack to scrubStacktrace, which shortens file names with scrubFilename;
 * breadcrumbs reduce their URL with scrubPath. The lookup helpers exchange pointers into the
 * input, with null for an absent member, so the kind checks accept a missing key. The only shared
 * state is static patterns and sets that are not changed once built.
 */
#include "brenvik_observability/monitoring_privacy.h"

#include <QRegularExpression>
#include <QUrl>

#include <set>

namespace brenvik::MonitoringPrivacy {

namespace {

using platform::toQString;

// The pointer refers into map, so it is valid only while that input lives unchanged. A key that
// holds JSON null still gives a non-null pointer; scrubEvent therefore tests message for null
// separately.
const Json* member(const Json& map, const char* key) {
    if (!map.is_object())
        return nullptr;
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &*found;
}

bool isText(const Json* value) {
    return value && value->is_string();
}

QString text(const Json& value) {
    return platform::stringOf(value);
}

bool numberOrBool(const Json* value) {
    return value && (value->is_number() || value->is_boolean());
}

// The match is exact and case-sensitive: with httpVerbs, "POST" passes and "post" does not.
bool oneOf(const Json* value, const std::set<std::string>& allowed) {
    return isText(value) && allowed.count(value->get<std::string>()) > 0;
}

const std::set<std::string>& httpVerbs() {
    static const std::set<std::string> verbs = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"};
    return verbs;
}

// A class or function name: an identifier that may hold dots, colons and angle brackets, but no space.
bool isTypeName(const Json* value) {
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z_$][a-zA-Z0-9_.$<>: -]*$"));
    if (!isText(value))
        return false;
    const QString name = text(*value);
    // "Foo.bar" passes both tests; "Foo.bar baz" matches the pattern but is refused for its space.
    return pattern.match(name).hasMatch() && !name.contains(QLatin1Char(' '));
}

// Needs the prefix and a text value: "0x1f" passes, while "12" and the number 31 do not.
bool matchesHex(const Json* value) {
    static const QRegularExpression pattern(QStringLiteral("^0x[0-9a-fA-F]+$"));
    return isText(value) && pattern.match(text(*value)).hasMatch();
}

// Copied members are scalars only: a map or list under an allowed key could carry anything.
void copyScalars(Json& out, const Json& from, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        // JSON null is not one of the accepted kinds, so "level": null leaves no level key behind.
        const Json* value = member(from, key);
        if (value && (value->is_string() || value->is_number() || value->is_boolean()))
            out[key] = *value;
    }
}

Json os(const Json& event) {
    const Json* contexts = member(event, "contexts");
    const Json* system = contexts ? member(*contexts, "os") : nullptr;
    const Json* name = system ? member(*system, "name") : nullptr;
    // Without a known system name the whole context goes, version included. The null result tells
    // scrubEvent to write no contexts key.
    if (!system || !system->is_object() ||
        !oneOf(name, {"iOS", "Android", "macOS", "Mac OS X", "Windows", "Linux"}))
        return nullptr;
    Json out = Json::object();
    out["name"] = *name;
    static const QRegularExpression versionPattern(QStringLiteral("^[0-9.]+$"));
    const Json* version = member(*system, "version");
    // A bad version costs only itself: name "Linux" with version "alice" still yields the name.
    if (isText(version) && versionPattern.match(text(*version)).hasMatch())
        out["version"] = *version;
    Json wrapper = Json::object();
    wrapper["os"] = std::move(out);
    return wrapper;
}

Json exceptionItem(const Json& item) {
    Json out = Json::object();
    const Json* type = member(item, "type");
    // A type is written in every case. "Map<String, int>" fails on its comma and space and becomes
    // "Error".
    out["type"] = isTypeName(type) ? *type : Json("Error");
    // The incoming type decides whether the value is looked at. For these three it goes through
    // safeText, so "Model loading: Timeout" stays and "user 123456 failed" is redacted for its run
    // of six digits. Other exceptions can carry arbitrary text, so their value is replaced unread.
    if (oneOf(type, {"LoggedError", "ApiDiagnostic", "WalletDiagnostic"})) {
        const Json* value = member(item, "value");
        const auto safe = value ? safeText(*value) : std::nullopt;
        out["value"] = safe ? platform::toStdString(*safe) : std::string("[redacted]");
    } else {
        out["value"] = "[redacted]";
    }
    if (const Json* stack = member(item, "stacktrace"); stack && stack->is_object())
        out["stacktrace"] = scrubStacktrace(*stack);
    if (const Json* mechanism = member(item, "mechanism"); mechanism && mechanism->is_object()) {
        Json kept = Json::object();
        const Json* mechanismType = member(*mechanism, "type");
        kept["type"] = isTypeName(mechanismType) ? *mechanismType : Json("generic");
        // Only a real boolean counts; "yes" leaves the key out, while the mechanism itself stays.
        if (const Json* handled = member(*mechanism, "handled"); handled && handled->is_boolean())
            kept["handled"] = *handled;
        out["mechanism"] = std::move(kept);
    }
    return out;
}

Json threadItem(const Json& item) {
    Json out = Json::object();
    for (const char* key : {"id", "crashed", "current"}) {
        // Texts are dropped here, so a thread keeps its id only when that is a number or a
        // boolean.
        if (const Json* value = member(item, key); numberOrBool(value))
            out[key] = *value;
    }
    if (const Json* stack = member(item, "stacktrace"); stack && stack->is_object())
        out["stacktrace"] = scrubStacktrace(*stack);
    return out;
}

Json debugImage(const Json& item) {
    static const QRegularExpression token(QStringLiteral("^[a-zA-Z0-9_.:+-]+$"));
    Json out = Json::object();
    for (const char* key : {"type", "debug_id", "code_id", "image_addr", "image_size", "arch", "uuid"}) {
        const Json* value = member(item, key);
        // The token pattern has no slash, space or @, so a path or a mail address under one of
        // these keys is dropped.
        if (value && (value->is_number() || (value->is_string() && token.match(text(*value)).hasMatch())))
            out[key] = *value;
    }
    for (const char* key : {"code_file", "debug_file"}) {
        // These two do hold paths, so they are shortened instead of matched as tokens:
        // "/home/alice/a.so" becomes "a.so".
        if (const Json* value = member(item, key); isText(value))
            out[key] = platform::toStdString(scrubFilename(text(*value)));
    }
    return out;
}

// {listKey: [rule(item) for object items]} when event[key] is an object whose listKey is an array.
template <typename Rule>
void addList(Json& out, const Json& event, const char* key, const char* listKey, Rule rule) {
    const Json* outer = member(event, key);
    const Json* items = outer ? member(*outer, listKey) : nullptr;
    // The wrong shape writes no key at all, whereas an array without object items still gives an
    // empty list.
    if (!outer || !outer->is_object() || !items || !items->is_array())
        return;
    Json list = Json::array();
    for (const Json& item : *items) {
        if (item.is_object())
            list.push_back(rule(item));
    }
    Json wrapper = Json::object();
    wrapper[listKey] = std::move(list);
    out[key] = std::move(wrapper);
}

} // namespace

Json scrubEvent(const Json& e) {
    Json out = Json::object();
    copyScalars(out, e, {"event_id", "timestamp", "platform", "level", "release", "dist", "environment"});
    if (Json contexts = os(e); !contexts.is_null())
        out["contexts"] = std::move(contexts);
    addList(out, e, "exception", "values", exceptionItem);
    addList(out, e, "threads", "values", threadItem);
    if (const Json* crumbs = member(e, "breadcrumbs"); crumbs && crumbs->is_array()) {
        Json list = Json::array();
        for (const Json& crumb : *crumbs) {
            if (crumb.is_object())
                list.push_back(scrubBreadcrumb(crumb));
        }
        out["breadcrumbs"] = std::move(list);
    }
    // An unknown verb removes the whole request. The check also guarantees that the method read
    // again below is present.
    if (const Json* request = member(e, "request");
        request && oneOf(member(*request, "method"), httpVerbs())) {
        Json kept = Json::object();
        kept["method"] = *member(*request, "method");
        out["request"] = std::move(kept);
    }
    // The original may be a text or an object; neither is read, and only the fact that there was a
    // message survives.
    if (const Json* message = member(e, "message"); message && !message->is_null())
        out["message"] = Json{{"formatted", "[redacted]"}};
    addList(out, e, "debug_meta", "images", debugImage);
    return out;
}

Json scrubStacktrace(const Json& s) {
    Json frames = Json::array();
    if (const Json* items = member(s, "frames"); items && items->is_array()) {
        static const QRegularExpression remote(QStringLiteral("^https?://[^/]+/"));
        static const QRegularExpression script(QStringLiteral("\\.m?js$"));
        static const QRegularExpression cut(QStringLiteral("[?#]"));
        for (const Json& frame : *items) {
            if (!frame.is_object())
                continue;
            // A frame that loses all its members is still pushed as {}, so the object frames keep
            // their number and order.
            Json out = Json::object();
            for (const char* key : {"lineno", "colno", "in_app"}) {
                if (const Json* value = member(frame, key); numberOrBool(value))
                    out[key] = *value;
            }
            if (const Json* platform = member(frame, "platform");
                oneOf(platform, {"native", "dart", "javascript", "cocoa", "java"}))
                out["platform"] = *platform;
            if (const Json* file = member(frame, "filename"); isText(file))
                out["filename"] = platform::toStdString(scrubFilename(text(*file)));
            if (const Json* path = member(frame, "abs_path"); isText(path)) {
                const QString value = text(*path);
                if (remote.match(value).hasMatch() && script.match(value.section(cut, 0, 0)).hasMatch())
                    out["abs_path"] = platform::toStdString(QStringLiteral("~/") + scrubFilename(value));
            }
            if (const Json* function = member(frame, "function"); isTypeName(function))
                out["function"] = *function;
            for (const char* key : {"instruction_addr", "symbol_addr", "image_addr"}) {
                if (const Json* value = member(frame, key); matchesHex(value))
                    out[key] = *value;
            }
            frames.push_back(std::move(out));
        }
    }
    Json out = Json::object();
    out["frames"] = std::move(frames);
    return out;
}

QString scrubFilename(const QString& file) {
    static const QRegularExpression cut(QStringLiteral("[?#]"));
    // The query must go before the last segment is taken: "a.js?p=x/y" would otherwise yield "y"
    // instead of "a.js".
    QString name = file.section(cut, 0, 0);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Names with these prefixes are library locations, so their inner directories stay; other
    // names are cut to the last segment.
    if (!name.startsWith(QStringLiteral("package:")) && !name.startsWith(QStringLiteral("dart:")))
        name = name.section(QLatin1Char('/'), -1);
    static const QRegularExpression allowed(QStringLiteral("^[a-zA-Z0-9_./:+-]+$"));
    // The pattern needs at least one character, so a path that ends in a slash is redacted as
    // well.
    return allowed.match(name).hasMatch() ? name : QStringLiteral("[redacted]");
}

Json scrubBreadcrumb(const Json& b) {
    Json out = Json::object();
    copyScalars(out, b, {"timestamp", "level"});
    const Json* category = member(b, "category");
    out["category"] = oneOf(category, {"navigation", "http", "console", "app.lifecycle", "diagnostic"})
                          ? *category
                          : Json("diagnostic");
    // Set without looking at the input, so a breadcrumb that had no message gets this text too.
    out["message"] = "[redacted]";
    Json data = Json::object();
    if (const Json* given = member(b, "data"); given && given->is_object()) {
        if (const Json* method = member(*given, "method"); oneOf(method, httpVerbs()))
            data["method"] = *method;
        if (const Json* url = member(*given, "url")) {
            if (const auto path = scrubPath(*url))
                data["path"] = platform::toStdString(*path);
        }
        // The integer 200 stays; the text "200" and the fraction 200.5 are dropped.
        if (const Json* status = member(*given, "status_code"); status && status->is_number_integer())
            data["status_code"] = *status;
    }
    out["data"] = std::move(data);
    return out;
}

std::optional<QString> scrubPath(const Json& u) {
    if (!u.is_string())
        return std::nullopt;
    const QUrl url(text(u));
    // path() leaves out scheme, user info, host, query and fragment, so only the segments remain
    // to be judged.
    const QString path = url.isValid() ? url.path() : QString();
    static const QRegularExpression word(QStringLiteral("^_?[a-z][a-z_-]{0,29}$"));
    QStringList segments;
    bool anyWord = false;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // A word has at most 30 characters after an optional underscore. "orders" stays, while
        // "42", "Orders" and a word of 31 letters turn into ":id".
        if (word.match(segment).hasMatch()) {
            segments << segment;
            anyWord = true;
        } else {
            segments << QStringLiteral(":id");
        }
    }
    // A path of placeholders alone says nothing, so "/42/7" gives no result rather than
    // "/:id/:id".
    if (!anyWord)
        return std::nullopt;
    return QLatin1Char('/') + segments.join(QLatin1Char('/'));
}

std::optional<QString> safeText(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    const QString candidate = text(value);
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9 _.,:;()'\\x{2019}/\\-]+$"));
    // Searched anywhere in the text: five digits in a row or 24 token characters in a row refuse
    // it, while "attempt 1" is fine.
    static const QRegularExpression identifying(QStringLiteral("\\d{5,}|[A-Za-z0-9_-]{24,}"));
    if (candidate.size() > 160 || !allowed.match(candidate).hasMatch() ||
        identifying.match(candidate).hasMatch())
        return std::nullopt;
    return candidate;
}

} // namespace brenvik::MonitoringPrivacy
