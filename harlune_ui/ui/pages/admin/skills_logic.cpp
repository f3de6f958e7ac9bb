/*
 * Works out which skills an agent holds, which lines it answers and how a skill's card looks, all
 * from rows passed in as JSON. An agent's access and a line's config are both read through one
 * helper that takes a nested object or text holding one. Changing a skill yields a new access map
 * and leaves the agent row untouched; storing the map is up to the caller.
 */
#include "harlune_ui/ui/pages/admin/skills_logic.h"

#include "harlune_ui/ui/pages/admin/records_logic.h"

namespace harlune::ui {

namespace {

// Null counts as absent, while an empty text or 0 counts as present.
bool present(const Json& row, const char* column) {
    if (!row.is_object())
        return false;
    const auto found = row.find(column);
    return found != row.end() && !found->is_null();
}

// A stored JSON object column; none when missing, unreadable or not an object.
std::optional<Json> objectColumn(const Json& row, const char* column) {
    if (!row.is_object())
        return std::nullopt;
    const auto found = row.find(column);
    // A missing or null column gives an empty object, not none. answersText relies on the
    // difference: a line without a config is treated like one without an "agentId", while a line
    // with an unreadable config is skipped.
    if (found == row.end() || found->is_null())
        return Json::object();
    if (found->is_object())
        return *found;
    if (!found->is_string())
        return std::nullopt;
    std::optional<Json> parsed = platform::parseJson(platform::toQString(found->get<std::string>()));
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

} // namespace

Json skillAccessOf(const Json& agent) {
    return objectColumn(agent, "access").value_or(Json::object());
}

QList<qint64> givenSkills(const Json& agent) {
    QList<qint64> given;
    const Json access = skillAccessOf(agent);
    const auto list = access.find("appSkills");
    if (list == access.end() || !list->is_array())
        return given;
    for (const Json& entry : *list) {
        if (!entry.is_number())
            continue;
        // Reading through double makes 4 and 4.0 the same id, so a list of 4, 4.0, "5" and 7 gives
        // 4 and 7.
        const auto id = static_cast<qint64>(entry.get<double>());
        if (!given.contains(id))
            given.append(id);
    }
    return given;
}

Json accessWithSkill(const Json& agent, qint64 skillId, bool wanted) {
    Json access = skillAccessOf(agent);
    QList<qint64> given = givenSkills(agent);
    if (wanted && !given.contains(skillId))
        given.append(skillId);
    if (!wanted)
        given.removeAll(skillId);
    // The list is rebuilt from the ids that givenSkills accepted, so repeats and non-numbers drop
    // out: 3, 3, "x" with skill 5 added becomes 3, 5. Adding a skill already held, or removing one
    // not held, leaves the set of ids as it was.
    Json list = Json::array();
    for (qint64 id : given)
        list.push_back(id);
    access["appSkills"] = std::move(list);
    return access;
}

QString answersText(const Json& agent, const QList<Json>& lines) {
    const qint64 id = cellNumber(agent, "id");
    const bool incoming = shownCell(agent, "handles") == QLatin1String("incoming");
    QStringList labels;
    for (const Json& line : lines) {
        const std::optional<Json> config = objectColumn(line, "config");
        if (!config)
            continue;
        // A missing key leaves the line to incoming agents, and a number must equal this agent's
        // id. A key holding anything else, null included, matches no agent.
        const auto agentId = config->find("agentId");
        const bool answers =
            agentId == config->end() ? incoming : agentId->is_number() && agentId->get<double>() == id;
        if (!answers)
            continue;
        const QString label = shownCell(line, "label");
        labels.append(label.isEmpty() ? QStringLiteral("Line") : label);
    }
    if (!labels.isEmpty())
        return QStringLiteral("Answers ") + labels.join(QStringLiteral(", "));
    return incoming ? QStringLiteral("Answers calls") : QStringLiteral("Calls passed to it");
}

QVariantMap skillLook(const Json& skill) {
    // Tested before the instructions, so a skill with an app_id stays non-removable even when it
    // has instructions of its own.
    if (present(skill, "app_id"))
        return {{QStringLiteral("pill"), QStringLiteral("From your website")},
                {QStringLiteral("app"), true},
                {QStringLiteral("removable"), false},
                {QStringLiteral("viewable"), true}};
    const bool instructions = !shownCell(skill, "instructions").isEmpty();
    if (!instructions)
        return {{QStringLiteral("pill"), QString()},
                {QStringLiteral("app"), false},
                {QStringLiteral("removable"), false},
                {QStringLiteral("viewable"), false}};
    return {{QStringLiteral("pill"), present(skill, "source_id")
                                         ? QStringLiteral("From a document \u00b7 searchable")
                                         : QStringLiteral("Instructions")},
            {QStringLiteral("app"), false},
            {QStringLiteral("removable"), true},
            {QStringLiteral("viewable"), true}};
}

} // namespace harlune::ui
