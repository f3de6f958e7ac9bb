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

// What a deletion would remove: the filter it follows, how many and one sentence for the owner.
struct DeletionPlan {
    DeleteFilter filter;
    qint64 count = 0;
    QString summary;
    std::vector<qint64> ids;
};

// One of the first things a plan shows the owner.
struct DeletionSample {
    qint64 id = 0;
    QString title;
    Json created;

    Json toJson() const;
};

// The calls a deletion would mark, with their length in whole minutes.
struct CallPlan : DeletionPlan {
    qint64 minutes = 0;
    // The first five planned calls.
    std::vector<DeletionSample> sample;

    Json toJson() const;
};

// The orders or bookings a deletion would mark, and those it keeps while a payment or a customer waits.
struct RecordPlan : DeletionPlan {
    QString table;
    // The orders' money, cancelled ones left out; 0 for bookings.
    qint64 totalPence = 0;
    QString currency;
    qint64 kept = 0;
    // Of the kept ones, those kept only because a marketplace customer waits for them.
    qint64 waiting = 0;
    // The first five planned records.
    std::vector<DeletionSample> sample;

    double total() const { return double(totalPence) / 100.0; }
    Json toJson() const;
};

// A confirmed deletion: its batch (none when nothing went), how many went and the plan it followed.
template <typename Plan>
struct DeletionDone {
    std::optional<QString> batch;
    qint64 deleted = 0;
    Plan plan;
};

// The orders or bookings of one app, soft-deleted in one batch through its data layer.
class RecordDeletion {
public:
    explicit RecordDeletion(AppData& data)
        : _data(data) {}

    QCoro::Task<RecordPlan> plan(DeleteFilter filter);
    // Plans again and deletes only when no count is expected or it still matches, and it is not 0.
    QCoro::Task<DeletionDone<RecordPlan>> confirm(DeleteFilter filter, QString by,
                                                  std::optional<qint64> expected);

private:
    AppData& _data;
};

// The calls of the engine database: marked deleted, kept in their table.
class CallDeletion {
public:
    CallDeletion(Db& db, QDate today)
        : _db(db)
        , _today(today) {}

    CallPlan plan(const DeleteFilter& filter);
    DeletionDone<CallPlan> confirm(const DeleteFilter& filter, const QString& by,
                                   std::optional<qint64> expected, qint64 nowMs);

private:
    Db& _db;
    QDate _today;
};

// "del-YYYYMMDD-" (the UTC day) and three bytes of the system's secure random source as six lower-case
// hex digits.
QString deletionBatchId(qint64 nowMs);

// The activity-log line of a confirmed deletion: "Deleted <the plan's sentence> Deletion <batch>".
void recordDeletion(Db& db, const QString& by, const QString& summary, const QString& batch);

} // namespace harlune
