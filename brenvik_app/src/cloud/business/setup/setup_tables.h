#pragma once

#include "brenvik_app/src/cloud/business/setup/setup_body.h"

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

class RpcBusinessApi;

// The engine's table set-up of an app over the remote link's "/table-setup": "view" without a count, else
// "save" with the count and, when given, the chairs per table. The answer's "result". Fails with
// BusinessNotConnected when the business's model is not the remote one. (The business front sits below the
// remote model, so this lives beside the step that uses it.)
QCoro::Task<Json> setupTables(const RpcBusinessApi& api, qint64 app,
                              std::optional<qint64> count = std::nullopt,
                              std::optional<qint64> chairs = std::nullopt);

// The "tables" step: how many tables and, optionally, chairs per table; the engine makes them on Next.
class SetupTablesState : public SetupBodyState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString count READ count WRITE setCount NOTIFY changed)
    Q_PROPERTY(QString chairs READ chairs WRITE setChairs NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    using Send = std::function<QCoro::Task<Json>(qint64 app, std::optional<qint64> count,
                                                 std::optional<qint64> chairs)>;

    explicit SetupTablesState(QObject* parent = nullptr);

    const QString& count() const { return _count; }
    void setCount(const QString& count);
    const QString& chairs() const { return _chairs; }
    void setChairs(const QString& chairs);
    bool loading() const { return _loading; }
    bool failed() const { return _failed; }
    QVariantMap words() const;

    // Replaces the engine request (tests).
    void setSend(Send send) { _send = std::move(send); }

    QCoro::Task<bool> save() override;
    QCoro::Task<void> _load();

protected:
    void started() override;

private:
    QCoro::Task<Json> send(qint64 app, std::optional<qint64> count, std::optional<qint64> chairs) const;
    std::optional<qint64> app() const;

    QString _count{};
    QString _chairs{};
    bool _loading = true;
    bool _failed = false;
    bool _asked = false;
    Send _send{};
};

} // namespace brenvik
