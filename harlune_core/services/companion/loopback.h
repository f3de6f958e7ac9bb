#pragma once

class QHostAddress;

namespace harlune {

// Whether a request from `address` comes from this computer: 127.0.0.0/8, ::1, and IPv4 loopback
// addresses written as IPv6 (::ffff:127.x.y.z), as a dual-stack socket reports them.
bool isLoopbackAddress(const QHostAddress& address);

} // namespace harlune
