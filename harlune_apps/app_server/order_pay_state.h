#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

class AppData;

// An order's card-payment state ("_pay": {"state", "at", ...}) as the order routes keep it.
class OrderPayState {
public:
    // Marks the order as waiting for its card payment, now; a paid order keeps its state, and a missing
    // record is left alone. Every other key of the state stays.
    static QCoro::Task<void> markAwaiting(AppData& data, QString table, qint64 id);
    // The record's "_pay" map; empty when it has none or the record is missing.
    static QCoro::Task<Json> payOf(AppData& data, QString table, qint64 id);
    // The record's stored data, soft-deleted records included; none when there is no such row.
    static QCoro::Task<std::optional<Json>> rowData(AppData& data, QString table, qint64 id);
    // The local time now as YYYY-MM-DDTHH:MM:SS.
    static QString nowStamp(const AppData& data);
};

} // namespace harlune
