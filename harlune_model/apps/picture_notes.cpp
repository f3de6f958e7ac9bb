/*
 * Holds the notes on a picture as a record, converts them to and from JSON, and words them as one
 * line of text. Reading gives null entries a fallback, so the notes can be built from an
 * incomplete answer.
 */
#include "harlune_model/apps/picture_notes.h"

#include "harlune_model/apps/spec_text.h"

namespace harlune {

namespace {
// Only null takes the fallback; any other value, an empty text included, goes through
// renderedText.
std::string textOr(const Json& value, const char* fallback) {
    return value.is_null() ? std::string(fallback) : renderedText(value);
}
} // namespace

PictureNotes PictureNotes::fromJson(const Json& map) {
    PictureNotes notes;
    notes.kind = textOr(at(map, "kind"), "other");
    if (const Json& accent = at(map, "accent"); !accent.is_null())
        notes.accent = renderedText(accent);
    notes.dark = isTrue(at(map, "dark"));
    notes.font = textOr(at(map, "font"), "sans");
    notes.style = textOr(at(map, "style"), "");
    notes.content = textOr(at(map, "content"), "");
    return notes;
}

Json PictureNotes::toJson() const {
    Json json = Json::object();
    json["kind"] = kind;
    json["accent"] = accent ? Json(*accent) : Json(nullptr);
    json["dark"] = dark;
    json["font"] = font;
    json["style"] = style;
    json["content"] = content;
    return json;
}

// Kind is stated every time and the other parts only when set. The font is left out, so a reader
// of this text doesn't learn it.
std::string PictureNotes::asText() const {
    std::string text = "Picture (" + kind + ")";
    if (!style.empty())
        text += "; look: " + style;
    if (accent)
        text += "; main colour " + *accent;
    if (dark)
        text += "; dark background";
    if (!content.empty())
        text += "; content: " + content;
    return text;
}

} // namespace harlune
