#pragma once

#include "harlune_engine/engine/business_template.h"
#include "harlune_engine/engine/role_template.h"

#include <QList>
#include <QString>

#include <optional>

namespace harlune {

// The ready-made cards of the call flow: one blank AI agent, one person, five general roles and the teams of
// six kinds of business. Every voice they name is a voice of voicesByLanguage().

// "New agent", a specialist whose job the owner writes.
const RoleTemplate& blankRole();
// "Manager", a person who is rung.
const RoleTemplate& personRole();
// The five general roles, all AI agents that take calls passed to them.
const QList<RoleTemplate>& roleTemplates();
// The six business kinds, in the order the picker shows them. In each, the first role answers calls and the
// last is a person.
const QList<BusinessTemplate>& businessTemplates();
// The business kind with this id ("restaurant"); none when there is no such kind.
std::optional<BusinessTemplate> businessTemplate(const QString& id);
// The roles "Add AI agent" offers after the blank one: the general roles, then every team's AI roles that
// neither answer calls nor are persons, in order, repeats kept.
QList<RoleTemplate> offeredRoles();

} // namespace harlune
