#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>

class QQuickItem;

namespace harlune::desk {

// What the pairing dialog shows: the code a companion enters and where it reaches this computer.
struct PairingDetails {
    QString code{};
    // "address:port" per address; empty when this computer is on no network.
    QStringList addresses{};
    // The first line: what to do on the phone.
    QString intro{};
};

// What to do on the phone, in the words of the phone's app called `productName`.
QString pairingIntro(const QString& productName);

// The addresses with the host's port, the default companion port when the host reports none.
QStringList pairingAddresses(const QStringList& addresses, quint16 port);

// Opens the pairing dialog in the overlay of the window of `context`; completes once "Done" (or Escape)
// closed it, at once when no view can show it.
QCoro::Task<void> showPairingDialog(QPointer<QQuickItem> context, PairingDetails details);

} // namespace harlune::desk
