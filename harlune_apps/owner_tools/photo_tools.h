#pragma once

#include "harlune_apps/app_server/app_tool.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/owner_tools/owner_tools.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace harlune {

class AppServer;

// The owner's tools that read a photo sent in the chat: into one of the lists, or a delivery platform's
// receipt into an order. The first call shows what was read; the call with the owner's yes acts on that
// same reading, kept for 30 minutes under a key made from the photo's content.
class PhotoTools {
public:
    using Reading = std::variant<std::vector<Json>, ReceiptDraft>;
    static constexpr qint64 keepMs = 30 * 60 * 1000;
    static constexpr int shownNames = 40;
    static constexpr int listedRefusals = 10;

    static AppTool receiptFromPhotoTool(AppServer& server);
    static AppTool importFromPhotoTool(AppServer& server);

    static QCoro::Task<QString> receiptFromPhoto(OwnerCall call);
    static QCoro::Task<QString> importFromPhoto(OwnerCall call);

    // "<prefix>:" and the lower-case hex SHA-256 of the picture's UTF-8.
    static QString readKey(const QString& prefix, const QString& picture);
    // Drops readings older than 30 minutes at `nowMs`, then the kept reading of the key when it is of the
    // wanted kind (0: records, 1: a receipt draft).
    static std::optional<Reading> cachedRead(const QString& key, std::size_t kind, qint64 nowMs);
    static void keepRead(const QString& key, Reading read, qint64 nowMs);
    static void forgetRead(const QString& key);
    // Every kept reading is dropped (tests, and a host that wants memory back).
    static void clearReads();
};

} // namespace harlune
