/*
 * Translates between an agent's stored access column and the JSON object the editor changes. read
 * produces that object, the toggle functions alter it in place, and merged lays it over the stored
 * column for saving. Throughout, a missing list and an empty list mean different things: for the
 * limited keys, missing stands for everything and empty for nothing.
 */
#include "harlune_ui/ui/pages/call_flow/editor_access.h"

#include "harlune_model/apps/agent_access.h"
#include "platform/json/json_fields.h"

namespace harlune::ui::editor_access {

namespace {

// After damage these are set to empty lists, because a missing key would read as unlimited.
const char* const kLimitedKeys[] = {"tools", "skills", "docs"};

// The column may hold JSON text or an already parsed value; both come out as text so that one
// parsing path serves them. Null gives none.
std::optional<QString> cellText(const Json& column) {
    if (column.is_null())
        return std::nullopt;
    return column.is_string() ? platform::stringOf(column) : platform::dumpJsonQ(column);
}

} // namespace

// merged replaces exactly these keys. A new key the editor sets must be added here, or saving
// drops it; keys not listed keep their stored value.
const QStringList& ownedKeys() {
    static const QStringList keys{QStringLiteral("abilities"), QStringLiteral("tools"),
                                  QStringLiteral("skills"),    QStringLiteral("docs"),
                                  QStringLiteral("appSkills"), QStringLiteral("member"),
                                  QStringLiteral("device"),    QStringLiteral("number")};
    return keys;
}

const QStringList& abilityKeys() {
    static const QStringList keys{QStringLiteral("message"), QStringLiteral("booking"),
                                  QStringLiteral("order")};
    return keys;
}

Read read(const Json& column) {
    const std::optional<QString> text = cellText(column);
    if (!text || text->trimmed().isEmpty())
        return {};
    // The engine's own reading decides what is damaged, so the editor never shows more than a call gets.
    QString problem;
    AgentAccess::fromJson(text, {}, &problem);
    const std::optional<Json> parsed = platform::parseJson(*text);
    Read result;
    if (parsed && parsed->is_object())
        result.access = *parsed;
    else
        result.access["abilities"] = Json::array();
    // In the branch above, abilities becomes an empty list because a missing one would give an
    // incoming agent "message".
    if (problem.isEmpty())
        return result;
    result.damaged = true;
    for (const char* key : kLimitedKeys)
        result.access[key] = Json::array();
    return result;
}

// None means there is no list, an empty result means a list without ids. Entries that are not
// numbers are skipped and repeats dropped: [3, "x", 3, 5] gives 3 and 5.
std::optional<QList<qint64>> ids(const Json& access, const QString& key) {
    const Json& list = platform::fields::member(access, key.toUtf8().constData());
    if (!list.is_array())
        return std::nullopt;
    QList<qint64> found;
    for (const Json& entry : list)
        if (entry.is_number()) {
            const qint64 id = platform::fields::truncatedInteger(entry);
            if (!found.contains(id))
                found.append(id);
        }
    return found;
}

QSet<QString> abilities(const Json& access, bool incoming) {
    const Json& list = platform::fields::member(access, "abilities");
    if (list.is_array()) {
        QSet<QString> names;
        for (const Json& entry : list)
            names.insert(platform::fields::textForm(entry));
        return names;
    }
    if (list.is_null() && incoming)
        return {QStringLiteral("message")};
    return {};
}

void toggleId(Json& access, const QString& key, qint64 id, bool on) {
    // A missing list starts as empty, so ticking one id turns "everything" into just that id.
    // Unticking the last leaves [], which still means nothing rather than everything.
    QList<qint64> list = ids(access, key).value_or(QList<qint64>{});
    list.removeAll(id);
    if (on)
        list.append(id);
    Json written = Json::array();
    for (const qint64 entry : list)
        written.push_back(entry);
    access[key.toStdString()] = written;
}

void toggleAbility(Json& access, bool incoming, const QString& ability, bool on) {
    // Starts from the abilities in effect, so the implied one is written out: adding "booking" to
    // an incoming agent with no list stores message and booking. Names outside abilityKeys are
    // dropped.
    QSet<QString> chosen = abilities(access, incoming);
    if (on)
        chosen.insert(ability);
    else
        chosen.remove(ability);
    Json written = Json::array();
    for (const QString& key : abilityKeys())
        if (chosen.contains(key))
            written.push_back(key.toStdString());
    access["abilities"] = written;
}

void setEverything(Json& access, const QString& key, bool on) {
    if (on)
        access.erase(key.toStdString());
    else
        access[key.toStdString()] = Json::array();
}

Json merged(const Json& stored, const Json& edited) {
    Json result = Json::object();
    const std::optional<QString> text = cellText(stored);
    if (text) {
        const std::optional<Json> parsed = platform::parseJson(*text);
        if (parsed && parsed->is_object())
            result = *parsed;
    }
    for (const QString& key : ownedKeys()) {
        const std::string name = key.toStdString();
        // Erased first, so a key the editor removed, or set to null, also disappears from the
        // stored object; that is how "everything" gets saved.
        result.erase(name);
        if (edited.is_object() && edited.contains(name) && !edited.at(name).is_null())
            result[name] = edited.at(name);
    }
    return result;
}

} // namespace harlune::ui::editor_access
