/*
 * Turns tool events into JSON notes kept as chat messages, and reads those notes back for the
 * model and the page. toolNoteJson() sets the keys that the readers rely on, so a key renamed
 * there has to change in them too. Reading goes through noteOf(), which skips messages of another
 * role or with unreadable content, so one bad row does not spoil the rest. The texts for the
 * system message and the chat title are made here as well. Nothing here keeps state between calls.
 */
#include "harlune_ui/ui/pages/chat/chat_turn_notes.h"

#include "harlune_model/llm/tool_results.h"
#include "platform/json/json.h"

#include <QRegularExpression>

namespace harlune::ui {
namespace {

const QString kNoteRole = QStringLiteral("tool");

// A JSON value as text: strings as they are, anything else (but null) as compact JSON.
QString jsonText(const Json& value) {
    if (value.is_string())
        return platform::toQString(value.get<std::string>());
    if (value.is_null())
        return {};
    return platform::dumpJsonQ(value);
}

QString noteField(const Json& note, const char* key) {
    const auto it = note.find(key);
    return it == note.end() ? QString() : jsonText(*it);
}

// A flag that is missing or is no boolean counts as false, so a damaged note is never reported as
// done.
bool noteFlag(const Json& note, const char* key) {
    const auto it = note.find(key);
    return it != note.end() && it->is_boolean() && it->get<bool>();
}

std::optional<Json> noteOf(const ChatMessage& message) {
    if (message.role() != kNoteRole)
        return std::nullopt;
    std::optional<Json> note = platform::parseJson(message.content());
    if (!note || !note->is_object())
        return std::nullopt;
    return note;
}

// What the note's tool answered, rendered for a model within `budget` characters.
QString answered(const Json& note, int budget) {
    // A note without the longer text falls back on the cut one.
    QString text = noteField(note, "full");
    if (text.isEmpty())
        text = noteField(note, "result");
    return ToolResults::listText(text, budget).second;
}

QString readNote(const Json& note) {
    return noteField(note, "tool") + QStringLiteral(": ") + answered(note, 2500);
}

QString actionNote(const Json& note) {
    const auto args = note.find("args");
    const QString shownArgs =
        args != note.end() && args->is_object() ? platform::dumpJsonQ(*args) : QString();
    // `ok` is looked at first, then `denied`; with neither set the call counts as failed. The
    // capitals make it plain to the model that the action did not happen.
    const QString outcome = noteFlag(note, "ok")       ? QStringLiteral("done")
                            : noteFlag(note, "denied") ? QStringLiteral("NOT DONE (not allowed)")
                                                       : QStringLiteral("NOT DONE (failed)");
    return QStringLiteral("You called ") + noteField(note, "tool") + QStringLiteral(" ") + shownArgs +
           QStringLiteral(": ") + outcome + QStringLiteral(". The system answered: ") + answered(note, 600);
}

} // namespace

ChatMessage chatSystemMessage(const QString& productName) {
    return ChatMessage(
        QStringLiteral("system"),
        QStringLiteral("You are Duz, the user’s own AI assistant in ") + productName +
            QStringLiteral(
                ", running privately on their computer. You are not a restaurant or business persona — "
                "documents and skills describe what you can do on phone calls, not who you are in this chat. "
                "Answer clearly. Use short paragraphs and simple lists when helpful. When tools from the "
                "user’s connected services are available and the question is about their data, use the tools "
                "instead of guessing."));
}

// Lengths are counted in UTF-16 units, and the ellipsis comes on top: "Hello world" cut to 5 gives
// "Hello…", which is 6 long.
QString cutWithEllipsis(const QString& text, int length) {
    if (text.size() <= length)
        return text;
    int end = length;
    // A cut between the halves of a surrogate pair would leave a broken character, so the lone
    // first half is dropped too.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QStringLiteral("…");
}

QString chatTitleOf(const QString& question) {
    return cutWithEllipsis(question, kChatTitleLength);
}

QString toolNoteJson(const ToolEvent& event, const ChatPageLabels& labels) {
    // Arguments of any other kind become an empty object, so the lookup of `_agent` below and
    // later readers can count on one.
    const Json args = event.args.is_object() ? event.args : Json::object();
    QString server;
    QString tool;
    if (event.binding) {
        server = event.binding->serverName;
        const auto& title = event.binding->tool.title();
        tool = title && !title->isEmpty() ? *title : event.binding->tool.name();
    }
    // A call made by a helper shows the helper's label in place of the server's name.
    if (args.contains("_agent"))
        server = labels.helper(jsonText(args["_agent"]));
    Json note = Json::object();
    note["server"] = platform::toStdString(server);
    note["tool"] = platform::toStdString(tool);
    note["args"] = args;
    note["ok"] = event.ok;
    note["denied"] = event.denied;
    note["result"] = platform::toStdString(cutWithEllipsis(event.result, kToolResultShown));
    // `result` is a plain cut, while `full` is rendered by listText() within its own limit and is
    // what later turns give the model.
    note["full"] = platform::toStdString(ToolResults::listText(event.result, kToolResultFull).second);
    return platform::dumpJsonQ(note);
}

// Only the start of the name counts, in either case: `list_orders` and `Find customer` are reads,
// `create_list` is an action. The pattern is static, so it is built once.
bool isReadTool(const QString& tool) {
    static const QRegularExpression read(
        QStringLiteral("^(list|get|find|check|search|count|read|show|report|team_list|website_settings|"
                       "deliveries_board|requests_waiting|money_info)"),
        QRegularExpression::CaseInsensitiveOption);
    return read.match(tool).hasMatch();
}

// Walks from the newest message back, so the limits keep the latest notes, and prepending restores
// their order in time. For read A, action B, read C and a limit of one each, the outcome is B, C.
QStringList earlierNotes(const QList<ChatMessage>& messages) {
    QStringList notes;
    int reads = 0;
    int actions = 0;
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        const std::optional<Json> note = noteOf(*it);
        if (!note)
            continue;
        if (isReadTool(noteField(*note, "tool"))) {
            // A read that failed is left out and uses up none of the limit. Actions are told
            // whatever their outcome, so the model knows what was not done.
            if (noteFlag(*note, "ok") && reads < kEarlierReads) {
                notes.prepend(readNote(*note));
                ++reads;
            }
        } else if (actions < kEarlierActions) {
            notes.prepend(actionNote(*note));
            ++actions;
        }
    }
    return notes;
}

std::optional<QString> lastToolResult(const QList<ChatMessage>& messages, int answerRow) {
    // The row is capped to the list's size, and a negative one skips the loop and gives nothing.
    for (int row = std::min<int>(answerRow, int(messages.size())) - 1; row >= 0; --row) {
        // The first row that is no tool note ends the search, which keeps it within this turn.
        // With the question at row 3, notes at 4 and 5 and the answer at 6, it tries 5, then 4,
        // and stops at 3.
        if (messages.at(row).role() != kNoteRole)
            break;
        const std::optional<Json> note = noteOf(messages.at(row));
        if (!note)
            continue;
        const QString result = noteField(*note, "result").trimmed();
        if (!result.isEmpty())
            return result;
    }
    return std::nullopt;
}

// Each name appears once, in the order of first use: calls to A, B and A again give A, B.
QStringList usedToolNames(const QList<ChatMessage>& messages) {
    QStringList names;
    for (const ChatMessage& message : messages)
        if (const std::optional<Json> note = noteOf(message)) {
            const QString name = noteField(*note, "tool");
            if (!names.contains(name))
                names.append(name);
        }
    return names;
}

} // namespace harlune::ui
