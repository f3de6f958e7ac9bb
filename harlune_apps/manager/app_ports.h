#pragma once

#include <QtGlobal>

namespace harlune {

// Whether a server could listen on the port now: a listening socket opens and closes on every IPv4
// address and then on the loopback address. A port another program holds on the loopback address
// alone is therefore taken too.
bool portFree(quint16 port);

} // namespace harlune
