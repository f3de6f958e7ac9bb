#pragma once

#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune::ui {

// An agent's "access" object as the flow page reads it. Text that is there but is not a JSON object is
// damaged: it must not read as "no limits", so it grants nothing (no hand-overs, no systems).
struct AccessRead {
    Json object = Json::object();
    bool damaged = false;
};

AccessRead accessRead(const Json& value);

// One agent card's row, read once per load; wrong-typed columns read as empty.
struct FlowAgent {
    qint64 id = 0;
    QString name{};
    QString role{};
    QString handles{};
    QString transferWhen{};
    bool enabled = true;
    AccessRead access{};

    static FlowAgent fromRow(const Json& row);
    bool isPerson() const { return handles == QStringLiteral("human"); }
    bool isIncoming() const { return handles == QStringLiteral("incoming"); }
};

// One line card's row.
struct FlowLine {
    qint64 id = 0;
    // The number, or the label when the line has none.
    QString title{};
    QString label{};
    // Who answers, from config "agentId"; none when absent, not a number or unreadable.
    std::optional<qint64> agentId{};
    // The config object as read ("{}" when null or unreadable), so a write keeps every other key.
    Json config = Json::object();

    static FlowLine fromRow(const Json& row);
};

// The text of a column: strings as they are, numbers as written, anything else empty.
QString cellText(const Json& row, const char* key);

// The hand-over set of an agent: its explicit "passTo" list, or the default set.
QList<qint64> passTargets(const FlowAgent& agent, const QList<FlowAgent>& agents);

// The access object to store for a new "passTo" list: every other key kept; damaged access keeps granting
// nothing, so the systems, skills and documents it could not name stay closed.
Json accessWithPassTo(const AccessRead& access, const QList<qint64>& ids);

// The second line of a card: when calls come to it.
QString cardWhenText(const FlowAgent& agent);
// The third line of a card: how a person is rung, or what an AI agent can do and use.
QString cardDetailText(const FlowAgent& agent);

// "calls.max" read leniently: blanks around it and a fraction are forgiven; none when there is no number.
std::optional<int> lenientInteger(const std::optional<QString>& text);

} // namespace harlune::ui
