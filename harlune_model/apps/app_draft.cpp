/*
 * Reads and writes an owner's pending website changes as JSON, so that a stored draft can be
 * picked up again. Reading demands only the layout object and the token text; a wrong type
 * elsewhere falls back to a default or drops that one entry instead of refusing the draft.
 * AppDraft::fromJson hands its single `now` down to the messages, so times missing in one reading
 * all come out equal. Writing mirrors the reading: what it leaves out is what the reader restores
 * as a default.
 */
#include "harlune_model/apps/app_draft.h"

#include "platform/json/json_fields.h"

namespace harlune {

namespace {

// A table with no ids is still written, as an empty array, and addedFromJson gives it back as a
// key with an empty list. The map sorts its keys, so equal rows are written in the same table
// order.
Json draftRowsJson(const DraftRows& rows) {
    Json object = Json::object();
    for (const auto& [table, ids] : rows) {
        Json list = Json::array();
        for (const qint64 id : ids)
            list.push_back(id);
        object[platform::toStdString(table)] = std::move(list);
    }
    return object;
}

// Keeps "absent" apart from "empty": a text "" comes back as a set value, and toJson, which tests
// presence, writes it again.
std::optional<QString> draftTextOf(const Json& value) {
    if (!value.is_string())
        return std::nullopt;
    return platform::stringOf(value);
}

} // namespace

std::optional<DraftMessage> DraftMessage::fromJson(const Json& value, qint64 now) {
    if (!value.is_object())
        return std::nullopt;
    const Json& text = platform::fields::member(value, "text");
    if (!text.is_string())
        return std::nullopt;
    DraftMessage message;
    message.text = platform::stringOf(text);
    const Json& mine = platform::fields::member(value, "mine");
    // The type is tested before the value is taken, so 1 or "true" counts as false instead of
    // reaching get<bool>().
    message.mine = mine.is_boolean() && mine.get<bool>();
    const Json& error = platform::fields::member(value, "error");
    message.error = error.is_boolean() && error.get<bool>();
    const Json& at = platform::fields::member(value, "at");
    message.at = at.is_number() ? platform::fields::truncatedInteger(at) : now;
    return message;
}

Json DraftMessage::toJson() const {
    Json value = Json::object();
    value["text"] = platform::toStdString(text);
    value["mine"] = mine;
    // Leaving a false value out loses nothing, because fromJson reads a missing "error" as false.
    if (error)
        value["error"] = true;
    value["at"] = at;
    return value;
}

DraftRows AppDraft::addedFromJson(const Json& value) {
    DraftRows rows;
    if (!value.is_object())
        return rows;
    for (const auto& [key, list] : value.items()) {
        if (!list.is_array())
            continue;
        // The entry is made before the ids are looked at, so {"t": []} yields the table "t" with
        // no ids, not an absent table. For keepOnly these are different requests. A list such as
        // [3, "4", 5.9] yields 3 and 5.
        std::vector<qint64>& ids = rows[platform::toQString(key)];
        for (const Json& id : list)
            if (id.is_number())
                ids.push_back(platform::fields::truncatedInteger(id));
    }
    return rows;
}

std::optional<AppDraft> AppDraft::fromJson(const Json& value, qint64 now) {
    if (!value.is_object())
        return std::nullopt;
    const Json& spec = platform::fields::member(value, "spec");
    const Json& token = platform::fields::member(value, "token");
    if (!spec.is_object() || !token.is_string())
        return std::nullopt;
    AppDraft draft;
    // AppSpec::fromJson cleans what it reads, so the layout held here may differ from the stored
    // one.
    draft.spec = AppSpec::fromJson(spec);
    draft.token = platform::stringOf(token);
    const Json& rev = platform::fields::member(value, "rev");
    draft.rev = rev.is_number() ? platform::fields::truncatedInteger(rev) : 0;
    const Json& started = platform::fields::member(value, "started");
    draft.started = started.is_number() ? platform::fields::truncatedInteger(started) : now;
    const Json& chat = platform::fields::member(value, "chat");
    // A message that cannot be read is skipped alone; the others keep their order.
    if (chat.is_array())
        for (const Json& entry : chat)
            if (std::optional<DraftMessage> message = DraftMessage::fromJson(entry, now))
                draft.chat.push_back(std::move(*message));
    draft.picture = draftTextOf(platform::fields::member(value, "picture"));
    draft.pictureNotes = draftTextOf(platform::fields::member(value, "pictureNotes"));
    draft.added = addedFromJson(platform::fields::member(value, "added"));
    draft.keepOnly = addedFromJson(platform::fields::member(value, "keepOnly"));
    const Json& files = platform::fields::member(value, "files");
    if (files.is_array())
        for (const Json& file : files)
            if (file.is_string())
                draft.files.append(platform::stringOf(file));
    const Json& baseSite = platform::fields::member(value, "baseSite");
    // An empty object gives a base that is set but has no settings, while anything else leaves it
    // unset. Entries are copied without AppSpec::cleanSiteValue, and values that are not texts are
    // taken in their text form.
    if (baseSite.is_object()) {
        SiteSettings site;
        for (const auto& [key, entry] : baseSite.items())
            site.emplace_back(key, platform::toStdString(platform::fields::textForm(entry)));
        draft.baseSite = std::move(site);
    }
    return draft;
}

Json AppDraft::toJson() const {
    Json value = Json::object();
    value["spec"] = spec.toJson();
    value["token"] = platform::toStdString(token);
    value["rev"] = rev;
    value["started"] = started;
    Json messages = Json::array();
    for (const DraftMessage& message : chat)
        messages.push_back(message.toJson());
    value["chat"] = std::move(messages);
    if (picture)
        value["picture"] = platform::toStdString(*picture);
    if (pictureNotes)
        value["pictureNotes"] = platform::toStdString(*pictureNotes);
    if (!added.empty())
        value["added"] = draftRowsJson(added);
    if (!keepOnly.empty())
        value["keepOnly"] = draftRowsJson(keepOnly);
    // Tests presence, not emptiness: an empty base is written as {} and so is still a base when
    // read again.
    if (baseSite) {
        Json site = Json::object();
        for (const auto& [key, text] : *baseSite)
            site[key] = text;
        value["baseSite"] = std::move(site);
    }
    if (!files.isEmpty()) {
        Json list = Json::array();
        for (const QString& file : files)
            list.push_back(platform::toStdString(file));
        value["files"] = std::move(list);
    }
    return value;
}

} // namespace harlune
