#pragma once

#include "platform/json/json.h"

#include <QCoroTask>

namespace harlune {

class AppData;

// The manager's dashboard in one object: today's orders, takings, bookings and new records, open orders,
// a week of takings, two weeks of record counts per table, the hours of the day, the best-earning
// services of booking tables and their no-show rate. It only reads.
class OverviewNumbers {
public:
    // Records of a table read from before the two weeks of counts, newest first; the two weeks themselves
    // are always read whole, so a long history never hides today's records.
    static constexpr qint64 olderRecords = 200000;
    // Records of a service table read to name and price the services booked.
    static constexpr qint64 serviceRecords = 10000;

    explicit OverviewNumbers(AppData& data)
        : _data(data) {}

    // Never fails on odd record values: dates and times that do not read are left out of the counts that
    // need them, and amounts that are not numbers read as missing (and are logged).
    QCoro::Task<Json> overview();

private:
    AppData& _data;
};

} // namespace harlune
