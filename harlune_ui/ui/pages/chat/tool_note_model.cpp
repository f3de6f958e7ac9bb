/*
 * Turns the JSON note of a tool call into the kind, icon, title, input and result that a chat page
 * shows. toolNoteView does all the parsing and choosing; ToolNoteModel keeps the content and the
 * labels, and rebuilds its cached view whenever either is set, since the title is made from both.
 * Every property shares one changed signal. Opening or closing alters only the width and line
 * limits, so it leaves the view alone.
 */
#include "harlune_ui/ui/pages/chat/tool_note_model.h"

#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/json/json.h"

namespace harlune::ui {

namespace {

const QString notCalledForItsInputs = QStringLiteral("The tool was not called because of its inputs");

// A field as text: strings as they are, anything else (a number, an object from a broken note) as JSON.
QString textOf(const Json& note, const char* key) {
    const auto found = note.find(key);
    // A missing key and a JSON null both give an empty text, so neither shows up as the word
    // "null".
    if (found == note.end() || found->is_null())
        return {};
    if (found->is_string())
        return platform::toQString(found->get<std::string>());
    return platform::dumpJsonQ(*found);
}

bool isTrue(const Json& note, const char* key) {
    const auto found = note.find(key);
    // Only a JSON true counts; the string "true" or the number 1 is false. The type check has to
    // come before get, which throws on another type.
    return found != note.end() && found->is_boolean() && found->get<bool>();
}

QString indented(const Json& note) {
    const auto found = note.find("args");
    if (found == note.end())
        return {};
    // With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
    // default handler would throw.
    return platform::toQString(found->dump(2, ' ', false, Json::error_handler_t::replace));
}

} // namespace

QString toolNoteKindName(ToolNoteKind kind) {
    switch (kind) {
    case ToolNoteKind::denied:
        return QStringLiteral("denied");
    case ToolNoteKind::fixing:
        return QStringLiteral("fixing");
    case ToolNoteKind::used:
        return QStringLiteral("used");
    case ToolNoteKind::error:
        break;
    }
    return QStringLiteral("error");
}

std::optional<ToolNoteView> toolNoteView(const QString& content, const ToolNoteLabels& labels) {
    // Cheap refusal of what cannot be an object, before any parsing.
    if (!content.trimmed().startsWith(u'{'))
        return std::nullopt;
    const std::optional<Json> parsed = platform::parseJson(content);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const Json& note = *parsed;
    ToolNoteView view;
    const QString result = textOf(note, "result");
    QString label;
    // The order decides: a denied note stays denied whatever its result says, and a result with
    // the inputs sentence is "fixing" even if "ok" is true. A note with none of the three is an
    // error.
    if (isTrue(note, "denied")) {
        view.kind = ToolNoteKind::denied;
        label = labels.notAllowed;
    } else if (result.startsWith(notCalledForItsInputs)) {
        view.kind = ToolNoteKind::fixing;
        label = labels.fixing;
    } else if (isTrue(note, "ok")) {
        view.kind = ToolNoteKind::used;
        label = labels.used;
    } else {
        view.kind = ToolNoteKind::error;
        label = labels.errorFrom;
    }
    view.title = label + u' ' + shownText(textOf(note, "server")) + QStringLiteral(" › ") +
                 shownText(textOf(note, "tool"));
    view.input = shownText(indented(note), toolNoteLongest);
    view.result = shownText(result, toolNoteLongest);
    return view;
}

void ToolNoteModel::setContent(const QString& content) {
    if (_content == content)
        return;
    _content = content;
    _view = toolNoteView(_content, _labels);
    Q_EMIT changed();
}

void ToolNoteModel::setLabels(const ToolNoteLabels& labels) {
    // No check for equal labels here, so each call rebuilds the view and signals.
    _labels = labels;
    _view = toolNoteView(_content, _labels);
    Q_EMIT changed();
}

void ToolNoteModel::setOpen(bool open) {
    if (_open == open)
        return;
    _open = open;
    Q_EMIT changed();
}

QString ToolNoteModel::icon() const {
    if (!_view)
        return {};
    switch (_view->kind) {
    case ToolNoteKind::denied:
        return QStringLiteral("block");
    case ToolNoteKind::fixing:
        return QStringLiteral("info");
    case ToolNoteKind::used:
        return QStringLiteral("check");
    case ToolNoteKind::error:
        break;
    }
    return QStringLiteral("error");
}

} // namespace harlune::ui

#include "moc_tool_note_model.cpp"
