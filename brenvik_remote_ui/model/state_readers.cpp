/*
 * Converts JSON from the engine link into typed records, and turns chat messages and answers back
 * into JSON or text. The list and map readers walk a container and hand its values down to the
 * small readers of text, numbers and times. One `bad` flag travels by reference through a whole
 * read and is only ever raised, so the caller must start it at false and can check it once at the
 * end. The tool readers take no flag and report failure through an empty return value instead.
 * Times pass through a cached zone offset held in unlocked statics, so these readers belong on one
 * thread at a time.
 */
#include "brenvik_remote_ui/model/state_readers.h"

#include "harlune_model/mcp/mcp_tool.h"
#include "platform/json/json_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brenvik::state_read {

namespace {

const Json& field(const Json& object, const char* key) {
    return platform::fields::member(object, key);
}

QString fieldText(const Json& object, const char* key, bool& bad) {
    return text(field(object, key), bad);
}

// Null counts as "not given" and yields 0 without raising `bad`; a string or boolean also yields 0
// but raises it.
qint64 wholeNumber(const Json& value, bool& bad) {
    if (value.is_null())
        return 0;
    if (!value.is_number()) {
        bad = true;
        return 0;
    }
    return platform::fields::truncatedInteger(value);
}

// Asking the system for the local offset of every time costs microseconds each, which a snapshot of a
// busy day's transcripts pays thousands of times: the offset is asked once per quarter hour (no zone
// changes its offset within one) and kept for the times that follow.
QDateTime localTimeOf(qint64 ms) {
    constexpr qint64 quarterHour = 15 * 60 * 1000;
    // Beyond any time a date can show; keeps the arithmetic below in range.
    constexpr qint64 limit = 8'640'000'000'000'000;
    ms = std::clamp(ms, -limit, limit);
    // No real quarter can equal this start value, so the first call is certain to fetch an offset.
    static qint64 cachedQuarter = std::numeric_limits<qint64>::min();
    static int cachedOffset = 0;
    // Rounds down for times before 1970 too, where plain division would round towards zero. For ms
    // = -1 this gives (-1 - 900000 + 1) / 900000 = -1, the quarter that contains it, rather than
    // quarter 0, which starts after it.
    const qint64 quarter = ms >= 0 ? ms / quarterHour : (ms - quarterHour + 1) / quarterHour;
    if (quarter != cachedQuarter) {
        cachedOffset = QDateTime::fromMSecsSinceEpoch(quarter * quarterHour, Qt::LocalTime).offsetFromUtc();
        cachedQuarter = quarter;
    }
    // The result carries a fixed offset, not the local zone, so later date arithmetic on it does
    // not follow a daylight saving change.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, cachedOffset);
}

} // namespace

QString text(const Json& value, bool& bad) {
    if (value.is_string())
        return platform::stringOf(value);
    if (!value.is_null())
        bad = true;
    return QString();
}

// Null gives an invalid time without raising `bad`, so callers test isValid() to learn whether a
// time was given.
QDateTime localTime(const Json& millis, bool& bad) {
    if (!millis.is_number()) {
        if (!millis.is_null())
            bad = true;
        return QDateTime();
    }
    const double value = millis.get<double>();
    // The double serves only for this check, since NaN or infinity has no integer value; the
    // conversion below starts from the original JSON number, so large integers are not rounded
    // here.
    if (!std::isfinite(value)) {
        bad = true;
        return QDateTime();
    }
    return localTimeOf(platform::fields::truncatedInteger(millis));
}

harlune::User user(const Json& object, bool& bad) {
    harlune::User result;
    if (!object.is_object()) {
        bad = true;
        return result;
    }
    const Json& id = field(object, "id");
    // Integers are taken directly; the other kinds go through wholeNumber, so null becomes 0
    // quietly and "7" becomes 0 with `bad` raised.
    if (id.is_number_integer())
        result.id = id.get<qint64>();
    else
        result.id = wholeNumber(id, bad);
    result.name = fieldText(object, "name", bad);
    result.username = fieldText(object, "username", bad);
    result.role = harlune::roleByName(fieldText(object, "role", bad));
    return result;
}

harlune::LiveLine liveLine(const Json& object, bool& bad) {
    // A snapshot carries thousands of lines: each is read in one pass over its keys, from a blank line (a
    // new one would ask the clock for its default time), with the speakers' few names shared.
    static const harlune::LiveLine blank;
    static const QString caller = QStringLiteral("caller");
    static const QString ai = QStringLiteral("ai");
    static const QString note = QStringLiteral("note");
    harlune::LiveLine line = blank;
    if (!object.is_object()) {
        bad = true;
        // The copied blank still holds the time at which it was first built, so even an unreadable
        // line needs a fresh one.
        line.at = QDateTime::currentDateTime();
        return line;
    }
    bool timed = false;
    for (const auto& [key, value] : object.items()) {
        if (key == "who") {
            if (value.is_string()) {
                // Borrowing the stored string avoids a copy for each line, and is allowed only
                // because is_string() was checked first.
                const std::string& who = value.get_ref<const std::string&>();
                // Assigning a shared QString just adds a reference, while a speaker outside these
                // three is kept under its own name at the cost of a new string.
                line.who = who == "caller" ? caller
                           : who == "ai"   ? ai
                           : who == "note" ? note
                                           : platform::toQString(who);
            } else if (!value.is_null()) {
                bad = true;
            }
        } else if (key == "text") {
            line.text = text(value, bad);
        } else if (key == "name") {
            if (value.is_string())
                line.name = platform::stringOf(value);
            else if (!value.is_null())
                bad = true;
        } else if (key == "done") {
            // Only a literal true marks the line done; null, 1 or "true" read as false and leave
            // `bad` alone.
            line.done = value.is_boolean() && value.get<bool>();
        } else if (key == "at") {
            if (const QDateTime at = localTime(value, bad); at.isValid()) {
                line.at = at;
                timed = true;
            }
        }
    }
    // Reached when "at" is absent, null or unreadable; without it the line would show the old time
    // held by the blank.
    if (!timed)
        line.at = QDateTime::currentDateTime();
    return line;
}

// Null is an accepted empty list here. An item that is not an object still becomes a blank line,
// so the result has as many lines as the array has items.
QList<harlune::LiveLine> liveLines(const Json& array, bool& bad) {
    QList<harlune::LiveLine> lines;
    if (!array.is_array()) {
        if (!array.is_null())
            bad = true;
        return lines;
    }
    lines.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& item : array)
        lines.append(liveLine(item, bad));
    return lines;
}

std::map<QString, harlune::ui::LiveCallInfo> liveCalls(const Json& object, bool& bad) {
    std::map<QString, harlune::ui::LiveCallInfo> calls;
    if (!object.is_object()) {
        bad = true;
        return calls;
    }
    for (const auto& [room, value] : object.items()) {
        harlune::ui::LiveCallInfo info;
        if (value.is_object()) {
            info.agent = fieldText(value, "agent", bad);
            info.at = localTime(field(value, "at"), bad);
            info.caller = fieldText(value, "caller", bad);
            info.name = fieldText(value, "name", bad);
            info.number = fieldText(value, "number", bad);
        } else {
            // The room is still added below with default details, so a malformed entry does not
            // make its call disappear from the map.
            bad = true;
        }
        calls.emplace(platform::toQString(room), std::move(info));
    }
    return calls;
}

// A room whose value is null stays in the map with an empty list and no complaint. The local
// `text` hides the reader of that name inside this body.
std::map<QString, QList<harlune::LiveLine>> liveText(const Json& object, bool& bad) {
    std::map<QString, QList<harlune::LiveLine>> text;
    if (!object.is_object()) {
        bad = true;
        return text;
    }
    for (const auto& [room, lines] : object.items())
        text.emplace(platform::toQString(room), liveLines(lines, bad));
    return text;
}

// Unlike liveLines, null raises `bad` here, and an item that is not an object is dropped rather
// than kept blank.
QList<harlune::ui::RecentLiveCall> recentLive(const Json& array, bool& bad) {
    QList<harlune::ui::RecentLiveCall> calls;
    if (!array.is_array()) {
        bad = true;
        return calls;
    }
    for (const Json& item : array) {
        if (!item.is_object()) {
            bad = true;
            continue;
        }
        harlune::ui::RecentLiveCall call;
        call.room = fieldText(item, "room", bad);
        call.number = fieldText(item, "number", bad);
        call.ended = localTime(field(item, "ended"), bad);
        call.lines = liveLines(field(item, "lines"), bad);
        calls.append(std::move(call));
    }
    return calls;
}

// Drops items that are not objects, but keeps a model with a mistyped field: a size of "big" reads
// as 0 with `bad` raised.
QList<harlune::OllamaModel> installedModels(const Json& array, bool& bad) {
    QList<harlune::OllamaModel> models;
    if (!array.is_array()) {
        bad = true;
        return models;
    }
    for (const Json& item : array) {
        if (!item.is_object()) {
            bad = true;
            continue;
        }
        harlune::OllamaModel model;
        model.name = fieldText(item, "name", bad);
        model.size = wholeNumber(field(item, "size"), bad);
        model.parameterSize = fieldText(item, "params", bad);
        model.quantization = fieldText(item, "quant", bad);
        models.append(std::move(model));
    }
    return models;
}

harlune::ToolBindingPtr toolBinding(const Json& object) {
    if (!object.is_object())
        return nullptr;
    bool bad = false;
    const Json& serverId = field(object, "serverId");
    // Checked here rather than through wholeNumber, which would turn a null into server 0 and bind
    // the tool to an id nobody sent.
    if (!serverId.is_number())
        return nullptr;
    const QString serverName = fieldText(object, "serverName", bad);
    const QString fnName = fieldText(object, "fnName", bad);
    // One check covers both names: a wrong type rejects the binding, whereas a null name passes as
    // empty text.
    if (bad)
        return nullptr;
    // Reading the tool or building the binding may throw on malformed data; the caller then gets
    // the same null as for the other failures.
    try {
        return harlune::makeBinding(platform::fields::truncatedInteger(serverId), serverName,
                                    harlune::McpTool::fromJson(field(object, "tool")), fnName);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::optional<harlune::ToolEvent> toolEvent(const Json& object) {
    if (!object.is_object())
        return std::nullopt;
    harlune::ToolEvent event;
    event.binding = toolBinding(field(object, "binding"));
    if (!event.binding)
        return std::nullopt;
    const Json& args = field(object, "args");
    // Guarantees that readers of the event find an object in `args`, empty if need be.
    event.args = args.is_object() ? args : Json::object();
    // This flag is dropped on purpose of the flow below: a result of the wrong type becomes empty
    // text and the event is kept.
    bool bad = false;
    event.result = text(field(object, "result"), bad);
    // The two flags default in opposite directions: only a literal false clears `ok`, and only a
    // literal true sets `denied`. With null in both, the event reads as succeeded and not denied.
    event.ok = field(object, "ok") != Json(false);
    event.denied = field(object, "denied") == Json(true);
    return event;
}

Json chatMessage(const harlune::ChatMessage& message) {
    Json json = Json::object();
    json["role"] = platform::toStdString(message.role());
    json["content"] = platform::toStdString(message.content());
    if (!message.images().isEmpty()) {
        Json images = Json::array();
        for (const QString& image : message.images())
            images.push_back(platform::toStdString(image));
        json["images"] = std::move(images);
    }
    return json;
}

// Starts from an explicit array because a default Json is null; no messages therefore give []
// instead of null.
Json chatMessages(const QList<harlune::ChatMessage>& messages) {
    Json list = Json::array();
    for (const harlune::ChatMessage& message : messages)
        list.push_back(chatMessage(message));
    return list;
}

// Strings come out without quotes, so the text "42" and the number 42 both give 42 and cannot be
// told apart afterwards.
QString answerText(const Json& value) {
    if (value.is_null())
        return QString();
    if (value.is_string())
        return platform::stringOf(value);
    return platform::dumpJsonQ(value);
}

} // namespace brenvik::state_read
