#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

class QQuickItem;

namespace brenvik {

// What one connected assistant may do, area by area, never above what the person's role allows: "off",
// "see" or "change" per area of its side ("food", or the business side for any other audience). An area
// missing from the access counts as "change"; one missing from the ceiling has the ceiling "change"; a level
// this system does not know counts as "off", so an odd answer never widens access.
class ConnectorAccessDialogState : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ConnectorAccessDialogState)
    QML_UNCREATABLE("made by the connected apps page")
    Q_PROPERTY(QVariantMap words READ words CONSTANT)
    // {area, label, blocked (its ceiling is "off"), value, items: [{value, label, enabled}]}, in order.
    Q_PROPERTY(QVariantList areas READ areas NOTIFY changed)

public:
    ConnectorAccessDialogState(QString audience, Json access, Json ceiling, QString wording,
                               QObject* parent = nullptr);

    // The side whose areas are shown: "food" or "business".
    const QString& side() const { return _side; }
    QVariantMap words() const;
    QVariantList areas() const;
    // The chosen level of an area; empty for an area of another side.
    QString valueOf(const QString& area) const;

    // `wanted` when the area's ceiling is at least as high, else the ceiling.
    QString _capped(const QString& area, const QString& wanted) const;
    // Every area takes its capped level of `level`.
    Q_INVOKABLE void _setAll(const QString& level);
    // Sets one area's level; a level above its ceiling is not taken.
    Q_INVOKABLE void choose(const QString& area, const QString& level);
    // "Save": the answer becomes every area with its level.
    Q_INVOKABLE void save();

    // The map "Save" gave; none before it (Cancel, dismissing).
    const std::optional<Json>& answer() const { return _answer; }

signals:
    void changed();
    void answered();

private:
    QString _side{};
    Json _ceiling{};
    QString _wording{};
    std::vector<std::pair<QString, QString>> _values{};
    std::optional<Json> _answer{};
};

// Shows the dialog over `context` and completes with the map of area to level on "Save", none otherwise.
QCoro::Task<std::optional<Json>> showConnectorAccessDialog(QQuickItem* context, QString audience, Json access,
                                                           Json ceiling, QString wording);

} // namespace brenvik
