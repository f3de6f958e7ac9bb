#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The crash guard as views reach it: `CrashGuard.reload()`.
class CrashGuardActions : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CrashGuard)
    QML_SINGLETON

public:
    using QObject::QObject;

    // Runs CrashGuard::reload once the tap that asked for it is over: the restart throws away the very view
    // the tap came from. Taps before it has run ask for no second restart.
    Q_INVOKABLE void reload();
};

} // namespace brenvik
