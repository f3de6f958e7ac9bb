/*
 * Condenses the text a tool returned to fit a character budget. listText is the main path: it
 * parses the text, finds the items, cleans each one and, while the lines are too long, encodes
 * them again through shorten and then dropIdTwins, before adding the counts from totals. Text it
 * cannot parse goes to cut instead. idNames gathers id-to-name pairs from a result; clean uses
 * tables of that shape, one per kind of id, to write a name beside an id.
 */
#include "harlune_model/llm/tool_results.h"

#include "platform/json/flat_key_index.h"
#include "platform/text/ecma_text.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace harlune {
namespace {

using platform::toQString;
using platform::toStdString;

// Objects wider than this get a hash index, so that wide objects cost linear time, not quadratic.
constexpr std::size_t kLinearKeys = 16;

std::string textFormUtf8(const Json& value) {
    if (value.is_string())
        return value.get_ref<const std::string&>();
    return platform::dumpJson(value);
}

QString textFormQ(const Json& value) {
    return toQString(textFormUtf8(value));
}

// UTF-16 length of UTF-8 text: one unit per character, two for characters beyond the BMP.
std::size_t utf16Length(const std::string& utf8) {
    std::size_t units = 0;
    for (const unsigned char byte : utf8) {
        // Continuation bytes have the form 10xxxxxx and add nothing. A lead byte of 0xF0 or more
        // opens a four-byte character, which takes a second unit: a two-byte é counts 1, a
        // four-byte emoji 2.
        if ((byte & 0xC0) != 0x80)
            ++units;
        if (byte >= 0xF0)
            ++units;
    }
    return units;
}

// suffix must be given in lower case, since only the letters of text are lowered.
bool asciiEndsWith(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// (picture|image|avatar|icon|thumbnail|logo)(url|uri|path)? at the end of the key, any case.
bool isNoiseKey(std::string_view key) {
    static constexpr std::string_view words[] = {"picture", "image", "avatar", "icon", "thumbnail", "logo"};
    static constexpr std::string_view suffixes[] = {"url", "uri", "path"};
    auto endsWithWord = [](std::string_view text) {
        return std::any_of(std::begin(words), std::end(words),
                           [text](std::string_view word) { return asciiEndsWith(text, word); });
    };
    if (endsWithWord(key))
        return true;
    // avatarUrl ends with url, and the rest, avatar, ends with a word, so it is noise; imageCount
    // is not. A bare url is kept, because nothing is left before the suffix.
    for (std::string_view suffix : suffixes)
        if (asciiEndsWith(key, suffix) && endsWithWord(key.substr(0, key.size() - suffix.size())))
            return true;
    return false;
}

// ^([a-z][A-Za-z]*?)(Id|Ids)$: the kind an id key names (customerId -> customer, menuItemIds -> menuItem).
std::optional<std::string> idKind(std::string_view key) {
    std::size_t kindLength = 0;
    if (key.size() >= 3 && key.substr(key.size() - 3) == "Ids")
        kindLength = key.size() - 3;
    else if (key.size() >= 2 && key.substr(key.size() - 2) == "Id")
        kindLength = key.size() - 2;
    else
        return std::nullopt;
    // A bare Id or Ids names no kind. Keys such as id or customer_id have already left above,
    // since the test wants a capital I.
    if (kindLength == 0 || key[0] < 'a' || key[0] > 'z')
        return std::nullopt;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return std::nullopt;
    }
    return std::string(key.substr(0, kindLength));
}

bool isEmptyValue(const Json& value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty()) ||
           (value.is_array() && value.empty()) || (value.is_object() && value.empty());
}

// Builds an object where writing a present key replaces its value and keeps its place.
class ObjectWriter {
public:
    explicit ObjectWriter(std::size_t expected) { _object.get_ref<Json::object_t&>().reserve(expected); }

    void put(const std::string& key, Json value) {
        auto& members = _object.get_ref<Json::object_t&>();
        auto keyAt = [&members](std::size_t i) -> std::string_view {
            return (members.begin() + long(i))->first;
        };
        std::optional<std::size_t> found;
        // The index is complete whenever the object is wide, because put is the only way in and
        // updates it after an insertion. Entry i of the index must stay member i of the object.
        if (members.size() > kLinearKeys) {
            found = _index.find(key, keyAt);
        } else {
            for (std::size_t i = 0; i < members.size() && !found; ++i)
                if (keyAt(i) == key)
                    found = i;
        }
        if (found) {
            (members.begin() + long(*found))->second = std::move(value);
            return;
        }
        members.emplace_back(key, std::move(value));
        // At the 17th member the loop starts from 0 and adds all 17; after that, each new key adds
        // one.
        if (members.size() > kLinearKeys) {
            // The index starts when the object grows wide, then follows every new key.
            for (std::size_t i = _index.size(); i < members.size(); ++i)
                _index.append(keyAt(i));
        }
    }

    // Moves the object out, so the writer must not be used afterwards.
    Json take() { return std::move(_object); }

private:
    Json _object = Json::object();
    platform::FlatKeyIndex _index;
};

// Read access by key that stays linear in total for wide objects.
class KeyIndex {
public:
    // Keeps a reference, not a copy: the object must outlive the index and stay unchanged, or
    // positions and returned pointers go stale.
    explicit KeyIndex(const Json& object)
        : _members(object.get_ref<const Json::object_t&>()) {
        if (_members.size() > kLinearKeys)
            for (const auto& member : _members)
                _index.append(member.first);
    }

    const Json* find(const std::string& key) const {
        auto keyAt = [this](std::size_t i) -> std::string_view {
            return (_members.begin() + long(i))->first;
        };
        if (_members.size() > kLinearKeys) {
            const std::optional<std::size_t> found = _index.find(key, keyAt);
            return found ? &(_members.begin() + long(*found))->second : nullptr;
        }
        for (const auto& member : _members)
            if (member.first == key)
                return &member.second;
        return nullptr;
    }

private:
    const Json::object_t& _members;
    platform::FlatKeyIndex _index;
};

// An id of 5 that the table lacks gives "unknown (5)", whether it came as a number or as text.
QString nameFor(const QHash<QString, QString>& table, const Json& id) {
    const QString key = textFormQ(id);
    const auto found = table.constFind(key);
    return found != table.constEnd() ? *found : QStringLiteral("unknown (") + key + u')';
}

} // namespace

// Works from the inside out: a member is cleaned before it is tested for emptiness, so {"a": {"b":
// null}} first becomes {"a": {}} and then {}. Elements of a list are cleaned but never dropped, so
// lists keep their length and order.
Json ToolResults::clean(const Json& value, const Lookups& lookups) {
    if (value.is_array()) {
        Json list = Json::array();
        for (const Json& element : value)
            list.push_back(clean(element, lookups));
        return list;
    }
    if (!value.is_object())
        return value;
    // Room for every entry and a name beside a few ids, so wide objects are not copied as they grow.
    ObjectWriter out(value.size() + 4);
    for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
        if (isNoiseKey(key))
            continue;
        Json cleaned = clean(member, lookups);
        if (isEmptyValue(cleaned))
            continue;
        const std::optional<std::string> kind = idKind(key);
        const QHash<QString, QString>* table = nullptr;
        if (kind && !lookups.isEmpty()) {
            // The kind is lowered for the search, so lookups needs lowercase keys: menuItemId
            // looks for menuitem.
            const auto found = lookups.constFind(toQString(*kind).toLower());
            if (found != lookups.constEnd())
                table = &*found;
        }
        if (!table) {
            out.put(key, std::move(cleaned));
            continue;
        }
        if (cleaned.is_array()) {
            // customerIds [1, 2] gains customerNames with two entries in the same order. They must
            // be made before cleaned is moved away.
            Json names = Json::array();
            for (const Json& element : cleaned)
                names.push_back(toStdString(nameFor(*table, element)));
            out.put(key, std::move(cleaned));
            out.put(*kind + "Names", std::move(names));
        } else {
            const QString name = nameFor(*table, cleaned);
            out.put(key, std::move(cleaned));
            // The record may hold a customerName of its own under the same key. put then lets the
            // later write give the value while the earlier one keeps the place, so the key never
            // appears twice.
            out.put(*kind + "Name", toStdString(name));
        }
    }
    return out.take();
}

// depth is 0 for the item itself. An object directly inside it is kept with its plain members,
// while objects one level deeper shrink to "{3 fields}".
Json ToolResults::shorten(const Json& value, int depth) {
    if (value.is_object()) {
        if (depth >= 2)
            return QStringLiteral("{%1 fields}").arg(value.size()).toStdString();
        Json object = Json::object();
        auto& members = object.get_ref<Json::object_t&>();
        for (const auto& [key, member] : value.get_ref<const Json::object_t&>())
            members.emplace_back(key, shorten(member, depth + 1));
        return object;
    }
    if (value.is_array()) {
        // A list directly in the item stays if it holds plain values; if its first element is an
        // object, it becomes "[12 entries]". From depth 2 on, lists are replaced whatever they
        // hold.
        if (depth >= 2 || (depth >= 1 && !value.empty() && value.front().is_object()))
            return QStringLiteral("[%1 entries]").arg(value.size()).toStdString();
        Json list = Json::array();
        for (const Json& element : value)
            list.push_back(shorten(element, depth + 1));
        return list;
    }
    if (value.is_string()) {
        const std::string& utf8 = value.get_ref<const std::string&>();
        // UTF-8 never takes fewer bytes than UTF-16 takes units, so the cheap byte count rules out
        // short texts before the real count is made.
        if (utf8.size() > 300 && utf16Length(utf8) > 300)
            return toStdString(toQString(utf8).left(300) + QChar(0x2026));
    }
    return value;
}

// Removes an id when the same object also holds its name, and drops members that are false, so a
// missing flag can stand for false. Nested objects are treated alike; lists are copied as they
// are.
Json ToolResults::dropIdTwins(const Json& value) {
    if (!value.is_object())
        return value;
    const KeyIndex keys(value);
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
        if (member.is_boolean() && !member.get<bool>())
            continue;
        if (const std::optional<std::string> kind = idKind(key);
            kind && (keys.find(*kind + "Names") || keys.find(*kind + "Name")))
            continue;
        members.emplace_back(key, member.is_object() ? dropIdTwins(member) : member);
    }
    return object;
}

// Counts how often the values of a key occur: status paid, paid, open and missing give "status:
// paid 2, open 1, (none) 1". Fewer than 3 objects give no text, and at most 4 keys get a line, in
// the order they first appear.
QString ToolResults::totals(const std::vector<Json>& items) {
    std::vector<const Json*> objects;
    for (const Json& item : items)
        if (item.is_object())
            objects.push_back(&item);
    if (objects.size() < 3)
        return QString();

    std::vector<KeyIndex> indexes;
    indexes.reserve(objects.size());
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    for (const Json* object : objects) {
        indexes.emplace_back(*object);
        for (const auto& member : object->get_ref<const Json::object_t&>())
            if (seen.insert(member.first).second)
                keys.push_back(member.first);
    }

    QStringList lines;
    for (const std::string& key : keys) {
        if (lines.size() >= 4)
            break;
        if (key == "id" || idKind(key))
            continue;
        std::vector<std::pair<std::string, int>> counts;
        std::unordered_map<std::string, std::size_t> position;
        bool countable = true;
        for (const KeyIndex& index : indexes) {
            const Json* found = index.find(key);
            std::string form;
            if (!found || found->is_null()) {
                form = "(none)";
            } else {
                const Json* counted = found;
                // A list of one counts as its element, so ["red"] and "red" are the same value.
                // Any other list, or an object, rules the key out.
                if (counted->is_array() && counted->size() == 1)
                    counted = &counted->front();
                if (counted->is_array() || counted->is_object()) {
                    countable = false;
                    break;
                }
                form = textFormUtf8(*counted);
            }
            const auto [at, added] = position.emplace(form, counts.size());
            if (added)
                counts.emplace_back(form, 1);
            else
                ++counts[at->second].second;
            // More than 8 distinct values never makes a line; stop counting early.
            if (counts.size() > 8) {
                countable = false;
                break;
            }
        }
        // A key is skipped when all objects share one value or when each has its own, as names
        // often do.
        if (!countable || counts.size() < 2 || counts.size() == objects.size())
            continue;
        // Stable, so values with equal counts stay in order of first appearance.
        std::stable_sort(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        QStringList parts;
        for (const auto& [form, count] : counts)
            parts << toQString(form) + u' ' + QString::number(count);
        lines << toQString(key) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    return lines.join(QStringLiteral("; "));
}

ToolResults::Compact ToolResults::cut(const QString& text, int budget) {
    if (text.size() <= budget)
        return {false, text};
    // The 160 characters held back leave room for the notice: a budget of 1000 keeps 840. At 160
    // or less, no text is kept and only the notice remains.
    const qsizetype keep = std::max(0, budget - 160);
    return {true, text.left(keep) + u'\n' +
                      QStringLiteral("[INCOMPLETE: output cut at %1 of %2 characters. Tell the user it is "
                                     "incomplete.]")
                          .arg(keep)
                          .arg(text.size())};
}

QHash<QString, QString> ToolResults::idNames(const QString& text) {
    QHash<QString, QString> names;
    const std::vector<Json> values = parseValues(platform::ecma::trim(text)).value_or(std::vector<Json>());
    auto add = [&names](const Json& item) {
        if (!item.is_object())
            return;
        auto get = [&item](const char* key) -> const Json* {
            const auto found = item.find(key);
            return found == item.end() || found->is_null() ? nullptr : &*found;
        };
        const Json* id = get("id");
        if (!id)
            id = get("_id");
        const QString first = get("firstName") ? textFormQ(*get("firstName")) : QString();
        const QString last = get("lastName") ? textFormQ(*get("lastName")) : QString();
        const QString fullName = platform::ecma::trim(first + u' ' + last);
        std::optional<QString> name;
        if (const Json* given = get("name"))
            name = textFormQ(*given);
        else if (const Json* title = get("title"))
            name = textFormQ(*title);
        else if (const Json* display = get("displayName"))
            name = textFormQ(*display);
        else if (!fullName.isEmpty())
            name = fullName;
        // An item needs both an id and a name to be entered. A later item with the same id
        // replaces the earlier name.
        if (id && name)
            names.insert(textFormQ(*id), *name);
    };
    for (const Json& value : values) {
        if (value.is_array()) {
            for (const Json& item : value)
                add(item);
            continue;
        }
        // An object that holds a list is taken as a wrapper: the elements of its lists are entered
        // and the object itself is not. An object without a list is an item of its own.
        bool hasList = false;
        if (value.is_object()) {
            for (const auto& member : value.get_ref<const Json::object_t&>()) {
                if (!member.second.is_array())
                    continue;
                hasList = true;
                for (const Json& item : member.second)
                    add(item);
            }
        }
        if (!hasList)
            add(value);
    }
    return names;
}

ToolResults::Compact ToolResults::listText(const QString& text, int budget, const Lookups& lookups) {
    const std::optional<std::vector<Json>> values = parseValues(platform::ecma::trim(text));
    if (!values)
        return cut(text, budget);

    std::optional<Json> header;
    const Json* itemList = nullptr;
    if (values->size() == 1 && values->front().is_array()) {
        itemList = &values->front();
    } else if (values->size() == 1 && values->front().is_object()) {
        const Json& object = values->front();
        const std::string* picked = nullptr;
        for (const auto& [key, member] : object.get_ref<const Json::object_t&>()) {
            // The longest list becomes the items, the first one on a tie. An empty list is
            // accepted while none is chosen, and gives "0 items:" if no longer one follows.
            if (member.is_array() && (!itemList || member.size() > itemList->size())) {
                itemList = &member;
                picked = &key;
            }
        }
        if (!itemList)
            return cut(platform::dumpJsonQ(clean(object, lookups)), budget);
        Json head = Json::object();
        auto& members = head.get_ref<Json::object_t&>();
        // Comparing addresses leaves out just the chosen member; other lists stay in the header.
        // itemList and picked point into values, so that must stay untouched until the items are
        // cleaned.
        for (const auto& [key, member] : object.get_ref<const Json::object_t&>())
            if (&key != picked)
                members.emplace_back(key, clean(member, lookups));
        header = std::move(head);
    }

    std::vector<Json> cleaned;
    if (itemList) {
        cleaned.reserve(itemList->size());
        for (const Json& item : *itemList)
            cleaned.push_back(clean(item, lookups));
    } else {
        // Several values in one text, or a single plain one, are the items themselves.
        cleaned.reserve(values->size());
        for (const Json& item : *values)
            cleaned.push_back(clean(item, lookups));
    }

    // 400 characters are set aside for the header, count, totals and closing note: a budget of
    // 4000 leaves 3600 for the items, newlines included.
    const qsizetype room = qsizetype(budget) - 400;
    auto encode = [&cleaned](auto&& transform, qsizetype& total) {
        QStringList lines;
        lines.reserve(qsizetype(cleaned.size()));
        total = 0;
        for (const Json& item : cleaned) {
            lines << platform::dumpJsonQ(transform(item));
            total += lines.back().size() + 1;
        }
        return lines;
    };
    qsizetype total = 0;
    QStringList lines = encode([](const Json& item) -> const Json& { return item; }, total);
    // Each stage starts from cleaned again and covers all items, so the lines share one form. The
    // milder form is kept if it fits; if even the last does not, the loop below leaves items out.
    if (total > room)
        lines = encode([](const Json& item) { return shorten(item, 0); }, total);
    if (total > room)
        lines = encode([](const Json& item) { return dropIdTwins(shorten(item, 0)); }, total);

    const qsizetype n = lines.size();
    QString out;
    if (header)
        out += platform::dumpJsonQ(*header) + u'\n';
    out += QString::number(n) + (n == 1 ? QStringLiteral(" item:") : QStringLiteral(" items:")) + u'\n';
    // Counted from the full cleaned items, not the shortened lines, so the numbers also cover
    // items that do not fit below.
    if (const QString sums = totals(cleaned); !sums.isEmpty())
        out += QStringLiteral("Totals (exact, use these numbers): ") + sums + u'\n';
    const qsizetype limit = qsizetype(budget) - 220;
    qsizetype shown = 0;
    for (const QString& line : lines) {
        // Stops at the first line that does not fit, even if a shorter one follows; otherwise the
        // note's "first" would be wrong. The 220 characters held back in limit are for that note.
        if (out.size() + line.size() + 1 > limit)
            break;
        out += line;
        out += u'\n';
        ++shown;
    }
    if (shown < n) {
        out += QStringLiteral(
                   "[Note: the first %1 of %2 items are shown above; %3 more did not fit. List the ones "
                   "shown, then say %3 more exist.]")
                   .arg(shown)
                   .arg(n)
                   .arg(n - shown);
        return {true, out};
    }
    // false means that no item was left out; items may still have been shortened on the way.
    return {false, platform::ecma::trimRight(out)};
}

} // namespace harlune
