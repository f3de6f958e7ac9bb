#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace harlune::desk {

// This device as a companion: its own name, the computer it is paired with and that computer's address,
// the appearance, and leaving the pairing. Disconnecting asks nothing and does not tell the main computer.
class RemoteSettingsModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString computer READ computer NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
public:
    static constexpr qsizetype maxValue = 200;

    explicit RemoteSettingsModel(QObject* parent = nullptr);

    QString name() const;
    QString computer() const;
    // The link's base address; empty without a link.
    QString address() const;
    bool dark() const;

    Q_INVOKABLE void toggleTheme();
    // Stops the link and forgets the pairing; the desktop goes to sign-in, or to setup without users.
    Q_INVOKABLE void disconnectDevice();
};

} // namespace harlune::desk
