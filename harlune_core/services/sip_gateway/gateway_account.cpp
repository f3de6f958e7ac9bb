/*
 * Builds an account from one JSON entry, reading the id as text and passing the whole entry on for
 * the status.
 */
#include "harlune_core/services/sip_gateway/gateway_account.h"

#include "harlune_core/services/sip_gateway/gateway_json.h"

namespace harlune {

GatewayAccount GatewayAccount::fromJson(const Json& account) {
    return GatewayAccount{gateway_json::textAt(account, "id").value_or(QString()),
                          SipLineStatus::fromJson(account)};
}

} // namespace harlune
