#pragma once

#include "brenvik_app/src/cloud/deliveries/older_deliveries_model.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

class DeliveriesApiHandle;

// The older deliveries page: finished deliveries paged in from the engine one page at a time, each page
// asked for with the cursor of the one before ("before" = its "next") and appended. One load at a time; a
// failed load keeps the rows, shows its error and turns the button into "Retry" with the same cursor. The
// first load starts once the page's api is set.
class OlderDeliveriesState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The deliveries page's api.
    Q_PROPERTY(brenvik::DeliveriesApiHandle* api READ api WRITE setApi NOTIFY changed)
    // "en", "fa" or "faDigits".
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(brenvik::OlderDeliveriesModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool more READ more NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // The loading skeleton: while the first rows are on their way.
    Q_PROPERTY(bool skeletonShown READ skeletonShown NOTIFY changed)
    // "Load more" / "Retry": when nothing loads and more may exist.
    Q_PROPERTY(bool buttonShown READ buttonShown NOTIFY changed)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY changed)
    // "No finished deliveries.": no rows, nothing loading, no error.
    Q_PROPERTY(bool emptyShown READ emptyShown NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit OlderDeliveriesState(QObject* parent = nullptr);
    ~OlderDeliveriesState() override;

    DeliveriesApiHandle* api() const { return _api.data(); }
    void setApi(DeliveriesApiHandle* api);
    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    OlderDeliveriesModel* rows() { return &_rows; }
    bool loading() const { return _loading; }
    bool more() const { return _more; }
    QString error() const { return _error.value_or(QString()); }
    bool skeletonShown() const;
    bool buttonShown() const;
    QString buttonLabel() const;
    bool emptyShown() const;
    QVariantMap words() const;
    // The cursor the next load sends as "before"; none before the first answer.
    const std::optional<Json>& cursor() const { return _next; }

    // The bottom button: the next page (or the failed one again).
    Q_INVOKABLE void load();
    // One page; nothing while a load runs.
    QCoro::Task<void> _load();

signals:
    void changed();

private:
    QPointer<DeliveriesApiHandle> _api;
    QString _wording = QStringLiteral("en");
    OlderDeliveriesModel _rows;
    std::optional<Json> _next;
    bool _more = true;
    bool _loading = false;
    bool _started = false;
    std::optional<QString> _error;
};

} // namespace brenvik
