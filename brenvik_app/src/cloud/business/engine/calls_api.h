#pragma once

#include "brenvik_remote_ui/services/engine_rpc.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// One call of the engine's call list.
struct CallRow {
    qint64 id = 0;
    QString who{};
    QString number{};
    // "at": milliseconds since 1970, shown in local time; the epoch when missing.
    QDateTime at = QDateTime::fromMSecsSinceEpoch(0);
    qint64 durationSeconds = 0;
    QString outcome = QStringLiteral("answered");
    QString line{};

    // Fails with EngineAnswerUnreadable when the element has no numeric "id".
    static CallRow fromJson(const Json& row);
};

// What was said on a call, line by line, and the engine's summary of it.
struct CallDetail {
    struct Said {
        QString who = QStringLiteral("ai");
        QString text{};
    };
    QString summary{};
    QList<Said> said{};

    static CallDetail fromJson(const Json& detail);
};

class CallsApi {
public:
    virtual ~CallsApi() = default;
    // "calls.recent", older than `before` when given; "before" is left out otherwise.
    [[nodiscard]] virtual QCoro::Task<QList<CallRow>>
    recent(std::optional<qint64> before = std::nullopt) const = 0;
    // "calls.detail" {"id"}.
    [[nodiscard]] virtual QCoro::Task<CallDetail> detail(qint64 id) const = 0;

    using Factory = std::function<std::unique_ptr<CallsApi>(harlune::ui::AppModel*)>;
    // Replaceable: tests put a fake in its place.
    static Factory make;
};

class RpcCallsApi : public CallsApi {
public:
    explicit RpcCallsApi(harlune::ui::AppModel* model)
        : _rpc(model) {}
    [[nodiscard]] QCoro::Task<QList<CallRow>>
    recent(std::optional<qint64> before = std::nullopt) const override;
    [[nodiscard]] QCoro::Task<CallDetail> detail(qint64 id) const override;

private:
    EngineRpc _rpc;
};

} // namespace brenvik
