#pragma once

#include <QCoroTask>
#include <QString>

namespace platform {
class DesktopCommands;
}

namespace harlune {

// Hands a web address or a file path to the desktop's opener and completes once the opener has ended.
// It reports nothing: how the opener ended is not looked at, and an opener that cannot be started is only
// logged, so a page that offers a link never fails for it.
QCoro::Task<void> openExternal(QString target);
QCoro::Task<void> openExternalWith(platform::DesktopCommands& commands, QString target);

} // namespace harlune
