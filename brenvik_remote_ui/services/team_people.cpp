/*
 * Asks the engine for "team.people" without arguments; an entry that is not an object fails the
 * whole call.
 */
#include "brenvik_remote_ui/services/team_people.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "brenvik_remote_ui/rpc/remote_link.h"

namespace brenvik {

QCoro::Task<QList<Json>> teamPeople(RemoteLink& link) {
    auto task = link.call(QStringLiteral("team.people"));
    const Json answer = co_await std::move(task);
    co_return answers::objects(answer);
}

} // namespace brenvik
