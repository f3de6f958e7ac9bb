#pragma once

#include "harlune_model/apps/spec_text.h"
#include "platform/json/json.h"

#include <algorithm>
#include <string>
#include <vector>

namespace harlune {

// Reads a list of entries that each carry an `id` (tables, fields, pages): entries that cannot be read
// or that `skip` refuses are left out, the first entry of each id wins, and reading stops at `cap`
// entries for which `counts` holds. A value that is not a list gives none.
template <class T, class Read, class Skip, class Counts>
std::vector<T> readNamedEntries(const Json& list, std::size_t cap, Read read, Skip skip, Counts counts) {
    std::vector<T> entries;
    if (!list.is_array())
        return entries;
    entries.reserve(std::min(list.size(), cap + 1));
    std::size_t counted = 0;
    for (const Json& element : list) {
        if (counted == cap)
            break;
        std::optional<T> entry = read(element);
        if (!entry || skip(*entry))
            continue;
        bool taken = false;
        for (const T& earlier : entries)
            if (earlier.id == entry->id) {
                taken = true;
                break;
            }
        if (taken)
            continue;
        if (counts(*entry))
            ++counted;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

template <class T, class Read>
std::vector<T> readNamedEntries(const Json& list, std::size_t cap, Read read) {
    return readNamedEntries<T>(
        list, cap, read, [](const T&) { return false; }, [](const T&) { return true; });
}

// Entries may be given as a bare text, which is their id: reads `value` as its map ({"id": value} for a
// text) with `read`; nullopt for anything else.
template <class Read>
auto readEntryMap(const Json& value, Read read) -> decltype(read(value)) {
    if (value.is_string())
        return read(Json{{"id", value}});
    if (!value.is_object())
        return std::nullopt;
    return read(value);
}

// What tables and pages both carry first: the id (from "id", "name" or "title"), the title (from the id
// when none is given) and the purpose (or "description"). nullopt without a usable id.
struct EntryHead {
    std::string id;
    std::string title;
    std::string purpose;
};

[[nodiscard]] inline std::optional<EntryHead> readEntryHead(const Json& map) {
    EntryHead head;
    head.id = slugId(firstOf(map, {"id", "name", "title"}), "");
    if (head.id.empty())
        return std::nullopt;
    head.title = textOf(at(map, "title"));
    if (head.title.empty())
        head.title = titleFromId(head.id);
    head.purpose = textOf(firstOf(map, {"purpose", "description"}));
    return head;
}

} // namespace harlune
