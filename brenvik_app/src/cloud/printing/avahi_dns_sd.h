#pragma once

#include "brenvik_app/src/cloud/printing/dns_sd.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace brenvik {

// The mDNS client of this device: the Avahi daemon over its client library, run on the Qt event loop.
// start() fails when no daemon answers.
std::unique_ptr<DnsSdClient> makeAvahiDnsSdClient();

// A record's data as it comes off the wire, in the lookup's answer form; none when it is malformed
// (a name with a compression pointer, a label or name too long, data cut short).
std::optional<DnsRecord> dnsRecordOf(DnsRecordKind kind, const QByteArray& data);

} // namespace brenvik
