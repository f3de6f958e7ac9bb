/*
 * Tries to listen on the port itself and reads a refusal as taken.
 */
#include "harlune_core/services/voice_engine/port_taken.h"

#include <QHostAddress>
#include <QTcpServer>

namespace harlune {

bool portTaken(quint16 port) {
    QTcpServer probe;
    return !probe.listen(QHostAddress::AnyIPv4, port);
}

} // namespace harlune
