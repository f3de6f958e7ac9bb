#pragma once

#include "brenvik_wire/delivery.h"
#include "brenvik_wire/delivery_board.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What the sheet shows when a manager gives a delivery to a driver: the heading, the board's notes about
// returning drivers and preparation, the duty notes and one row per board driver. Made by the deliveries
// page for one delivery; its inputs never change while it is open. choose() answers through chosen(): a
// driver id, or the empty text for nobody. The page ignores a choice that changes nothing.
class AssignDriverSheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the deliveries page for one delivery.")
    // "Give {name} to" ("this delivery" for an empty name).
    Q_PROPERTY(QString heading READ heading CONSTANT)
    // The board's returning drivers, then its preparation prompts.
    Q_PROPERTY(QStringList noteLines READ noteLines CONSTANT)
    // The suggest mode's note; empty unless the board suggests.
    Q_PROPERTY(QString suggestNote READ suggestNote CONSTANT)
    // "No driver on duty…" for a known empty set, "Duty status unavailable…" for an unknown one, else empty.
    Q_PROPERTY(QString dutyNote READ dutyNote CONSTANT)
    // One map per board driver, in board order: "id", "name", "colour", "status", "current", "tappable".
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
    // Whether "Take it back (nobody)" is offered: only while the delivery has a driver.
    Q_PROPERTY(bool takeBackShown READ takeBackShown CONSTANT)
    Q_PROPERTY(QVariantMap words READ words CONSTANT)

public:
    AssignDriverSheetState(const Delivery& delivery, const DeliveryBoard& board,
                           std::optional<QSet<QString>> onDuty, QString wording, QObject* parent = nullptr);

    const QString& heading() const { return _heading; }
    const QStringList& noteLines() const { return _noteLines; }
    const QString& suggestNote() const { return _suggestNote; }
    const QString& dutyNote() const { return _dutyNote; }
    const QVariantList& rows() const { return _rows; }
    bool takeBackShown() const { return _takeBackShown; }
    QVariantMap words() const;

    // A driver of a tappable row, or "" for nobody while the delivery has a driver; anything else is
    // ignored.
    Q_INVOKABLE void choose(const QString& driverId);

signals:
    void chosen(const QString& driverId);

private:
    QString _wording;
    QString _heading;
    QStringList _noteLines;
    QString _suggestNote;
    QString _dutyNote;
    QVariantList _rows;
    bool _takeBackShown = false;
};

} // namespace brenvik
