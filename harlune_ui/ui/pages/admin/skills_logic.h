#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace harlune::ui {

// An agent's access settings: the stored JSON object, empty when missing, unreadable or not an object.
Json skillAccessOf(const Json& agent);
// The skill ids in the agent's "appSkills" list, each once, in list order; numbers only (4.0 counts as 4).
QList<qint64> givenSkills(const Json& agent);
// The access map with `skillId` added to or removed from "appSkills"; every other key as it was.
Json accessWithSkill(const Json& agent, qint64 skillId, bool wanted);
// "Answers Front desk, Line" for the lines the agent answers (in the given order), else "Answers calls" for
// an agent that takes incoming calls, else "Calls passed to it". A line answers for the agent its config's
// "agentId" names; a line without one for every incoming agent; an unreadable config for nobody.
QString answersText(const Json& agent, const QList<Json>& lines);

// How a skill's card shows: `pill` ("" for the ready-made), `app` (from the business's apps), `removable`,
// `viewable`.
QVariantMap skillLook(const Json& skill);

} // namespace harlune::ui
