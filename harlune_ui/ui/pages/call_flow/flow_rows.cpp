/*
 * Turns stored rows held as JSON into agents and lines, and derives from them who can pass a call
 * to whom and what a card says. FlowAgent::fromRow keeps the access column with its damaged flag,
 * which passTargets, accessWithPassTo and countOf check, because a missing list means everything
 * while unreadable access must grant nothing. Values of the wrong kind turn into defaults instead
 * of errors.
 */
#include "harlune_ui/ui/pages/call_flow/flow_rows.h"

#include "harlune_ui/ui/pages/call_flow/flow_words.h"
#include "platform/json/json_fields.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace harlune::ui {

namespace fields = platform::fields;

namespace {

// An object column: an object as it is, text parsed; `damaged` when text is there but is no object.
AccessRead objectColumn(const Json& value) {
    AccessRead read;
    if (value.is_object()) {
        read.object = value;
        return read;
    }
    // Null, missing and blank values mean that nothing was stored, so they are not damaged; text
    // such as [1] is.
    if (!value.is_string())
        return read;
    const QString text = platform::toQString(value.get<std::string>());
    if (fields::trimmed(text).isEmpty())
        return read;
    std::optional<Json> parsed = platform::parseJson(text);
    if (parsed && parsed->is_object())
        read.object = std::move(*parsed);
    else
        read.damaged = true;
    return read;
}

Json idList(const QList<qint64>& ids) {
    Json list = Json::array();
    for (const qint64 id : ids)
        list.push_back(id);
    return list;
}

// What an ability adds to a card: its label less the first word.
QString abilityShort(const QString& key) {
    if (key == QStringLiteral("message"))
        return QStringLiteral("messages");
    if (key == QStringLiteral("booking"))
        return QStringLiteral("appointments / tables");
    if (key == QStringLiteral("order"))
        return QStringLiteral("orders");
    return {};
}

QString countOf(const AccessRead& access, const char* key, const QString& noun) {
    const Json& value = fields::member(access.object, key);
    // A missing list counts as all, but damaged access counts as none: [5] gives "1 system", an
    // empty list "0 systems", no list "all systems".
    if (!access.damaged && !value.is_array())
        return QStringLiteral("all ") + noun + QStringLiteral("s");
    const qsizetype n = value.is_array() ? qsizetype(value.size()) : 0;
    return QString::number(n) + QLatin1Char(' ') + noun + (n == 1 ? QString() : QStringLiteral("s"));
}

} // namespace

AccessRead accessRead(const Json& value) {
    return objectColumn(value);
}

QString cellText(const Json& row, const char* key) {
    const Json& value = fields::member(row, key);
    if (value.is_string() || value.is_number())
        return fields::textForm(value);
    return {};
}

FlowAgent FlowAgent::fromRow(const Json& row) {
    FlowAgent agent;
    const Json& id = fields::member(row, "id");
    agent.id = id.is_number() ? fields::truncatedInteger(id) : 0;
    agent.name = shownText(cellText(row, "name"));
    agent.role = shownText(cellText(row, "role"));
    agent.handles = cellText(row, "handles");
    agent.transferWhen = shownText(cellText(row, "transfer_when"));
    const Json& enabled = fields::member(row, "enabled");
    // A JSON true is no number and leaves the agent off; a number that cuts to 1 turns it on.
    agent.enabled = enabled.is_number() && fields::truncatedInteger(enabled) == 1;
    agent.access = accessRead(fields::member(row, "access"));
    return agent;
}

FlowLine FlowLine::fromRow(const Json& row) {
    FlowLine line;
    const Json& id = fields::member(row, "id");
    line.id = id.is_number() ? fields::truncatedInteger(id) : 0;
    line.label = shownText(cellText(row, "label"));
    const Json& number = fields::member(row, "number");
    line.title = number.is_string() || number.is_number() ? shownText(cellText(row, "number")) : line.label;
    // An unreadable config leaves agentId unset, and links then draws this line to the incoming
    // agent.
    AccessRead config = objectColumn(fields::member(row, "config"));
    line.config = std::move(config.object);
    const Json& agentId = fields::member(line.config, "agentId");
    if (agentId.is_number())
        line.agentId = fields::truncatedInteger(agentId);
    return line;
}

// Tries the cases in order: damaged access passes to nobody, a stored list is taken even when
// empty, a person without a list passes to nobody, and the rest reach the other agents that have a
// transfer text or are incoming. With agent 1 incoming, 2 with a text and 3 with neither, agent 3
// gets 1 and 2, and agent 1 gets just 2. Listed ids may name agents that are gone, so links and
// tidyPositions look them up.
QList<qint64> passTargets(const FlowAgent& agent, const QList<FlowAgent>& agents) {
    if (agent.access.damaged)
        return {};
    QList<qint64> ids;
    const Json& listed = fields::member(agent.access.object, "passTo");
    if (listed.is_array()) {
        for (const Json& entry : listed)
            if (entry.is_number())
                ids.append(fields::truncatedInteger(entry));
        return ids;
    }
    if (agent.isPerson())
        return ids;
    for (const FlowAgent& other : agents)
        if (other.id != agent.id && (!fields::trimmed(other.transferWhen).isEmpty() || other.isIncoming()))
            ids.append(other.id);
    return ids;
}

Json accessWithPassTo(const AccessRead& access, const QList<qint64>& ids) {
    Json object = access.object;
    // The result is a readable object, so the damage can no longer be seen from it; without the
    // empty lists the missing keys would mean everything.
    if (access.damaged)
        for (const char* key : {"tools", "skills", "docs"})
            object[key] = Json::array();
    object["passTo"] = idList(ids);
    return object;
}

QString cardWhenText(const FlowAgent& agent) {
    if (agent.isIncoming())
        return flow_words::answersEvery;
    const QString when = fields::trimmed(agent.transferWhen);
    if (!when.isEmpty())
        return flow_words::whenPrefix + agent.transferWhen;
    return flow_words::tapToSay;
}

QString cardDetailText(const FlowAgent& agent) {
    const Json& access = agent.access.object;
    QStringList parts;
    if (agent.isPerson()) {
        const Json& member = fields::member(access, "member");
        // The device key counts by being there, whatever its value; a member must be non-empty
        // text.
        if (fields::has(access, "device") || (member.is_string() && !member.get<std::string>().empty()))
            parts << flow_words::ringsApp;
        const QString number = fields::textForm(fields::member(access, "number"));
        if (!number.isEmpty())
            parts << flow_words::rings + number;
        return parts.isEmpty() ? flow_words::chooseRing : parts.join(flow_words::joiner);
    }
    const Json& abilities = fields::member(access, "abilities");
    if (abilities.is_array()) {
        for (const Json& key : abilities) {
            const QString label = abilityShort(fields::textForm(key));
            if (!label.isEmpty())
                parts << label;
        }
    } else if (agent.isIncoming()) {
        // An agent that answers calls and has no abilities list takes messages by default.
        parts << abilityShort(QStringLiteral("message"));
    }
    parts << countOf(agent.access, "tools", QStringLiteral("system"));
    return parts.join(flow_words::joiner);
}

std::optional<int> lenientInteger(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = fields::trimmed(*text).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Cut first, then compare: 2147483647.5 becomes the largest int and passes, and 12.9 gives 12.
    // Casting a value outside the range of int is undefined, hence the check.
    const double cut = std::trunc(value);
    if (cut > std::numeric_limits<int>::max() || cut < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(cut);
}

} // namespace harlune::ui
