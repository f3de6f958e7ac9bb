#pragma once

#include "platform/core/notifier.h"
#include "platform/json/json.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

// What the manager fills in to share the staff tip and service charge of one captured payment: the ticked
// workers in the order they were ticked, each one's minutes or role weight, the shift label, the reason,
// the method and, under "named", the worker who receives it all. The service works out the shares; this
// only turns the choices into the allocation request. Worker ids are compared as text everywhere.
class StaffTipAllocationState : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the staff tips page for each allocation")
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Per worker: id, name, selected, figure, figureShown, figureLabel, named, namedShown.
    Q_PROPERTY(QVariantList workers READ workerRows NOTIFY changed)
    Q_PROPERTY(QString method READ method WRITE setMethod NOTIFY changed)
    Q_PROPERTY(QString shift READ shift WRITE setShift NOTIFY changed)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    // "Record allocation" is offered once a worker is ticked.
    Q_PROPERTY(bool canRecord READ canRecord NOTIFY changed)
    // Why the last "Record allocation" was refused; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    StaffTipAllocationState(Json payment, Json workers, QString wording, QObject* parent = nullptr);

    QString title() const;
    QVariantList workerRows() const;
    const QString& method() const { return _method; }
    void setMethod(const QString& method);
    const QString& shift() const { return _shift; }
    void setShift(const QString& shift);
    const QString& reason() const { return _reason; }
    void setReason(const QString& reason);
    bool canRecord() const { return !_selected.isEmpty(); }
    const QString& error() const { return _error; }
    QVariantMap words() const;
    const QStringList& selected() const { return _selected; }

    Q_INVOKABLE void setSelected(const QString& id, bool selected);
    Q_INVOKABLE void setFigure(const QString& id, const QString& text);
    Q_INVOKABLE void setNamed(const QString& id);

    // The allocation request: "payment_id", "shift", "rationale", "method", "named", "workers". Every ticked
    // worker's figure of the chosen method must read as a whole number of at least 0, and "named" needs its
    // worker; otherwise none, with the reason in error(), so nothing the service would misread is sent.
    std::optional<Json> request();

private:
    Json _payment;
    Json _workers;
    QString _wording;
    QStringList _selected{};
    QHash<QString, QString> _figures{};
    QString _shift{};
    QString _reason{};
    QString _method = QStringLiteral("equal");
    std::optional<QString> _named{};
    QString _error{};
};

// A worker id (or any JSON id) as the text it is compared by.
QString tipIdText(const Json& id);

} // namespace brenvik
