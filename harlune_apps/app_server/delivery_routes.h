#pragma once

#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/app_server_hooks.h"
#include "harlune_model/apps/app_spec.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace harlune {

class AppData;
class Deliveries;
class DeliveryServices;
class ReceiptLimits;

// The delivery board of the manager, the drivers' pages and orders added from photographed receipts:
// "_deliveries…", "_driver…" and "_receipts/…" below "/api/". It decides who may call what, reads the
// inputs and shapes the answers; the deliveries and their rules are Deliveries'.
class DeliveryRoutes {
public:
    // Stores a layout whose site settings changed (the apps manager's save hook).
    using SaveSpec = std::function<QCoro::Task<void>(AppSpec spec)>;
    // What follows the save of a new order: its note and automatic prints.
    using Announce = std::function<QCoro::Task<void>(TableSpec table, qint64 id, AppData& data)>;
    using Services = std::function<std::shared_ptr<DeliveryServices>()>;

    // `hooks` is read at each request (the receipt reader may be set later); `limits` counts receipt
    // readings and savings.
    DeliveryRoutes(AppServerHooks& hooks, QString filesDir, Services services, SaveSpec saveSpec,
                   Announce announce, ReceiptLimits& limits, FailureLog log = {});

    // Takes every path beginning "_deliveries", "_driver" or "_receipts/" and answers it; a refused
    // delivery is answered with its status, sentence and code. False for any other path.
    QCoro::Task<bool> routes(ApiRequest call);

    // The same for a path it takes, letting a DeliveryError through.
    QCoro::Task<void> deliveryRoutes(ApiRequest call);

    // Whether the path is one of these routes.
    static bool claims(const QString& path);

    // Receipts and their photos may be this large in one request (14 MiB).
    static constexpr qsizetype maxReceiptBytes = 14680064;

private:
    QCoro::Task<void> boardRoutes(ApiRequest call, Deliveries& deliveries);
    QCoro::Task<void> driverRoutes(ApiRequest call, Deliveries& deliveries);
    QCoro::Task<void> receiptRoutes(ApiRequest call, Deliveries& deliveries);
    QCoro::Task<void> readReceipt(ApiRequest call, Deliveries& deliveries);
    QCoro::Task<void> saveReceipt(ApiRequest call, Deliveries& deliveries);
    // Changes one site setting, makes the layout live and stores it.
    QCoro::Task<void> changeSetting(AppData& data, const char* key, std::optional<std::string> value);

    AppServerHooks& _hooks;
    QString _filesDir;
    Services _services;
    SaveSpec _saveSpec;
    Announce _announce;
    ReceiptLimits& _limits;
    FailureLog _log;
};

} // namespace harlune
