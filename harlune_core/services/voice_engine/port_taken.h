#pragma once

#include <QtGlobal>

namespace harlune {

// Another program listens on the port on some address. Binding every address fails then, while a port
// left in TIME_WAIT by our own earlier process does not count.
bool portTaken(quint16 port);

} // namespace harlune
