#pragma once

#include "brenvik_app/src/cloud/pages/transfer/transfer_requests.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QQuickItem;

namespace brenvik {

class ControlApi;

// The account pages' dialogs that starting a transfer asks through: the form of labelled text fields and the
// identity re-check. They live in a library built on this one, which installs them where it places the
// owner's panel; until then the panel offers no start.
struct TransferAsks {
    // The trimmed values of the fields ({key, label} in order), or none when closed; `accepts` keeps the
    // form open while it refuses the values.
    std::function<QCoro::Task<std::optional<QStringList>>(
        QQuickItem* context, QString title, QString text, QString goLabel,
        QList<QPair<QString, QString>> fields, std::function<bool(const QStringList&)> accepts)>
        askText{};
    // The identity re-check for a transfer with the methods the cloud allows; none when closed.
    std::function<QCoro::Task<std::optional<TransferProof>>(
        QQuickItem* context, ControlApi& api, QString goLabel, QStringList methods, QString title)>
        freshCheck{};

    bool ready() const { return askText && freshCheck; }
};

// The process-wide dialogs; answers the ones installed before.
TransferAsks setTransferAsks(TransferAsks asks);
const TransferAsks& transferAsks();

} // namespace brenvik
