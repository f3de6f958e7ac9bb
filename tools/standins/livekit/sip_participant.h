#pragma once

#include "platform/json/json.h"
#include "tools/standins/livekit/server_state.h"

#include <QCoroTask>

#include <memory>

namespace standin {

// CreateSIPParticipant: dials "sip_call_to" through the outbound trunk "sip_trunk_id" (its transport,
// digest credentials and headers). With "wait_until_answered" the answer waits for the callee: the
// participant info once answered (the callee then in "room_name"), otherwise a twirp error whose message
// carries the SIP status line, also in "meta" as "sip_status_code" and "sip_status".
QCoro::Task<Json> createSipParticipant(std::shared_ptr<ServerState> state, Json request);

} // namespace standin
