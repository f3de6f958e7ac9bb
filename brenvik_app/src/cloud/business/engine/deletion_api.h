#pragma once

#include "brenvik_remote_ui/services/engine_rpc.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// What to delete: single records by id, or every record of the list that matches the filter.
struct DeleteRequest {
    QString list = QStringLiteral("orders"); // "orders", "bookings" or "calls"
    QList<qint64> ids{};
    std::optional<QString> day{};  // "today", "yesterday" or "tomorrow"
    std::optional<QString> from{}; // YYYY-MM-DD
    std::optional<QString> to{};
    std::optional<QString> payment{};
    std::optional<QString> fulfilment{};
    std::optional<QString> source{};
    std::optional<QString> status{};

    // "list" always, then each key only when set ("ids" only when not empty).
    Json toJson() const;
};

// The engine's preview of a deletion, or its result: `batch` is set only when rows were deleted.
struct DeletePlan {
    qint64 count = 0;
    qint64 kept = 0;
    qint64 deleted = 0;
    qint64 waiting = 0;
    std::optional<qint64> minutes{};
    QString currency = QStringLiteral("GBP");
    // The matching orders' total in minor units of `currency` (pence for "GBP"); the engine sends major
    // units.
    std::optional<qint64> total{};
    QString summary{};
    std::optional<QString> batch{};

    // Whole numbers are cut from JSON numbers; a missing key keeps its default.
    static DeletePlan fromJson(const Json& plan);
};

// The usual number of decimals of an ISO 4217 currency (two for "GBP", none for "JPY", three for "KWD").
int currencyMinorDigits(const QString& currency);

class DeletionApi {
public:
    virtual ~DeletionApi() = default;
    // "business.deletePreview" {"filter"}.
    [[nodiscard]] virtual QCoro::Task<DeletePlan> preview(DeleteRequest request) const = 0;
    // "business.delete" {"filter", "expected"}: the engine deletes only while `expected` rows still match.
    [[nodiscard]] virtual QCoro::Task<DeletePlan> remove(DeleteRequest request, qint64 expected) const = 0;

    using Factory = std::function<std::unique_ptr<DeletionApi>(harlune::ui::AppModel*)>;
    // Replaceable: tests put a fake in its place.
    static Factory make;
};

class RpcDeletionApi : public DeletionApi {
public:
    explicit RpcDeletionApi(harlune::ui::AppModel* model)
        : _rpc(model) {}
    [[nodiscard]] QCoro::Task<DeletePlan> preview(DeleteRequest request) const override;
    [[nodiscard]] QCoro::Task<DeletePlan> remove(DeleteRequest request, qint64 expected) const override;

private:
    EngineRpc _rpc;
};

} // namespace brenvik
