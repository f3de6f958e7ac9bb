#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace harlune {

class AppData;
class Db;

// A deletion the owner asked for that cannot be planned; one sentence for the owner.
class DeletionError : public platform::UserError {
public:
    using UserError::UserError;
};

// Which orders, bookings or calls the owner asked to delete.
struct DeleteFilter {
    QString list = QStringLiteral("orders");
    std::vector<qint64> ids;
    std::optional<QString> day;
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QString> payment;
    std::optional<QString> fulfilment;
    std::optional<QString> source;
    std::optional<QString> status;
    bool everything = false;

    static constexpr std::size_t maxIds = 500;

    // The filter of a tool call's arguments; DeletionError for what cannot be read.
    static DeleteFilter fromArgs(const Json& args);
    // A choice: trimmed and lower-cased; empty, "any" and "all" mean none.
    static std::optional<QString> pick(const Json& args, const char* key, const QStringList& allowed);
    // Empty, or a real YYYY-MM-DD date.
    static std::optional<QString> date(const Json& args, const char* key);

    bool hasCriteria() const;
    // The filter's words for the owner ("cash, today"); empty for a filter with nothing.
    QString describe() const;
    // Whether a thing of that day ("YYYY-MM-DD") falls on the filter's day or dates, today being `today`.
    bool matchesDay(const QString& dayText, const QDate& today) const;
    Json toJson() const;
};

// What a deletion would remove: how many and one sentence for the owner.
struct DeletionPlan {
    qint64 count = 0;
    QString summary;
    std::vector<qint64> ids;
};

// A confirmed deletion: its batch (none when nothing went), how many went and the plan it followed.
struct DeletionDone {
    std::optional<QString> batch;
    qint64 deleted = 0;
    DeletionPlan plan;
};

// The orders or bookings of one app, soft-deleted in one batch through its data layer.
class RecordDeletion {
public:
    explicit RecordDeletion(AppData& data)
        : _data(data) {}

    QCoro::Task<DeletionPlan> plan(DeleteFilter filter);
    // Plans again and deletes only when no count is expected or it still matches, and it is not 0.
    QCoro::Task<DeletionDone> confirm(DeleteFilter filter, QString by, std::optional<qint64> expected);

private:
    AppData& _data;
};

// The calls of the engine database: marked deleted, kept in their table.
class CallDeletion {
public:
    CallDeletion(Db& db, QDate today)
        : _db(db)
        , _today(today) {}

    DeletionPlan plan(const DeleteFilter& filter);
    DeletionDone confirm(const DeleteFilter& filter, const QString& by, std::optional<qint64> expected,
                         qint64 nowMs);

private:
    Db& _db;
    QDate _today;
};

// "del-YYYYMMDD-" (the UTC day) and six random letters and digits.
QString deletionBatchId(qint64 nowMs);

} // namespace harlune
