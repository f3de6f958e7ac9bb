#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/picture_notes.h"
#include "harlune_model/llm/ask_for_json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The builder's prompts that fill a table with records: read from the owner's text or a picture of it,
// written as examples, and the website's slogan and about text. Records are JSON objects keyed by field id.
namespace harlune::AppBuilder {

// The records a text names, in text order, at most 300. `printed` says the text was copied from a photo.
// Throws BuildError when the table is missing or has nothing to fill, or when a part gets no usable answer.
QCoro::Task<std::vector<Json>> rowsFromText(AskFunction ask, AppSpec spec, std::string tableId,
                                            std::string text, bool printed = false);
// The records of a picture's text; none when the picture holds no text.
QCoro::Task<std::vector<Json>> rowsFromPicture(AskFunction ask, AppSpec spec, std::string tableId,
                                               QString picture, std::optional<QString> model);
// The text of a menu or price list picture, as printed.
QCoro::Task<std::string> copyText(AskFunction ask, QString picture, std::optional<QString> model);
// A few realistic records for an empty table (at most 20, or 1 for a single table). `names` holds, per table
// id, the names already in that table, for link fields to use.
QCoro::Task<std::vector<Json>>
exampleRows(AskFunction ask, AppSpec spec, std::string tableId, std::vector<PictureNotes> pictures,
            std::vector<std::pair<std::string, std::vector<std::string>>> names);

struct AboutText {
    std::string about;
    std::string tagline; // may be empty

    bool operator==(const AboutText&) const = default;
};
// The website's about paragraph and slogan, from the owner's own words.
QCoro::Task<AboutText> writeAbout(AskFunction ask, AppSpec spec, std::string words);

// Asks a picture-reading model to copy pictures out as text with the copying system message: the name
// "server" goes out as "server:read" (the server's reading model), and a code fence around the answer
// is dropped. Shared by every prompt that copies pictures.
QCoro::Task<std::string> askToCopy(AskFunction ask, QString prompt, QStringList pictures,
                                   std::optional<QString> model);

} // namespace harlune::AppBuilder
