#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/picture_notes.h"
#include "harlune_model/llm/ask_for_json.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace harlune {

// A photo stored in an app's files folder: a refusal sentence for the owner, or the photo's "/files/<name>"
// reference. Exactly one of the two is set.
struct SavedPhoto {
    std::optional<QString> error{};
    std::optional<QString> reference{};
};

// Records put into a live app's table: the ids of the new records, the ids of every record the input stands
// for (old and new), how many were added, and the layout with its choice options widened by the new values.
struct AddedRows {
    std::vector<qint64> added{};
    std::vector<qint64> matched{};
    int count = 0;
    AppSpec spec{};
};

// A photo put on the website: the sentence for the owner and the changed layout. `placed` is false when the
// photo found no room (a full gallery, a page with no room for another block): the note then says so and the
// layout is the one given.
struct PlacedPhoto {
    QString note{};
    AppSpec spec{};
    bool placed = true;
};

// What a request did with the draft's pending picture: the sentence for the owner (none when the layout's
// changes speak for themselves) and the new layout. `failed` is set when the note says the photo could not
// be used as asked (no room for it): the chat answers it as an error.
struct PictureChange {
    std::optional<QString> note{};
    AppSpec spec{};
    bool failed = false;
};

// The table a menu photo fills: among the list tables customers may see, the first with a money field, else
// the first of them; null when there is none.
const TableSpec* menuTableOf(const AppSpec& spec);

// A vision model's notes made safe to quote in a prompt: one line, no double quotes, at most 600 characters
// (then "…"), wrapped in double quotes.
QString clipPictureNotes(const QString& notes);

namespace AppBuilder {

// What a picture (base64) shows, read by the given vision model.
QCoro::Task<PictureNotes> readPicture(AskFunction ask, QString image, std::optional<QString> model);

} // namespace AppBuilder

} // namespace harlune
