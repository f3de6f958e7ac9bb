/*
 * Strips one trailing ".local" from the system's host name, so "studio.local" becomes "studio"
 * while "studio.lan" stays as it is.
 */
#include "harlune_core/services/companion/host_name.h"

#include <QRegularExpression>
#include <QSysInfo>

namespace harlune {

QString hostName() {
    return hostNameFrom(QSysInfo::machineHostName());
}

QString hostNameFrom(const QString& systemName) {
    static const QRegularExpression localSuffix(QStringLiteral("\\.local$"));
    return QString(systemName).remove(localSuffix);
}

} // namespace harlune
