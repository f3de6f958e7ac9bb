#pragma once

#include "harlune_model/apps/app_spec.h"
#include "harlune_model/llm/chat_message.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace harlune {

class AppData;

// Last week's sales facts of one app, worked out from its orders: the facts object the owner's insight
// shows, puts into words and checks a model's numbers against. A value; computed afresh on every call.
class SalesFacts {
public:
    SalesFacts() = default;
    explicit SalesFacts(Json facts)
        : _facts(std::move(facts)) {}

    const Json& toJson() const { return _facts; }

    // Last week's facts of the app, read from its orders (read only).
    static QCoro::Task<SalesFacts> week(AppData& data);

    // Local midnight of the Monday of the week before the one `moment` falls in (calendar days, so a
    // change of the clocks in between moves nothing).
    static QDateTime lastWeekStart(const QDateTime& moment);
    // The local time of an order view's "created_at"; none when it does not read.
    static std::optional<QDateTime> whenOf(const Json& order);
    // The way an order came in, as the owner reads it ("Website", "Phone", "Deliveroo", ...).
    static QString channelOf(const Json& order);
    // The key that tells one customer from another ("c:" and the account, or "p:" and the last nine
    // digits of the first phone field with at least six); none for an order nobody can be told by.
    static std::optional<QString> whoOf(const TableSpec& orders, const Json& order);
    // Statuses of orders that are no sales.
    static const QRegularExpression& notSold();

    // The facts put into words, without any language model.
    QString currency() const;
    qint64 orderCount() const;
    QString summary() const;
    QStringList suggestions() const;
    QString describe() const;
    // The two messages that ask a model for a better summary and suggestions.
    QList<ChatMessage> prompt(const QString& businessName, const QString& language) const;

    // The numbers a model's sentence may contain, and the percentages.
    std::set<double> allowedNumbers() const;
    std::set<double> allowedPercents() const;
    // 1 (Monday) to 7 (Sunday) for the busiest day, 0 when there is none.
    int busiestDayNumber() const;

private:
    QString money(const Json& amount) const;

    Json _facts = Json::object();
};

} // namespace harlune
