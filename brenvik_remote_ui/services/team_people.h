#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>

namespace brenvik {

class RemoteLink;

// The business's people as the engine keeps them ("team.people"), one object each, passed on unchanged.
[[nodiscard]] QCoro::Task<QList<Json>> teamPeople(RemoteLink& link);

} // namespace brenvik
