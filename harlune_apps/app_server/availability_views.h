#pragma once

#include "harlune_apps/app_server/api_router.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

// The read routes the booking pages check before anything is booked: places left at events ("_places/"),
// rooms free for a stay ("_stay/"), the manager's room chart ("_occupancy/") and a day's booking sheet
// ("_plan/"). A table the caller may not look at answers exactly like a missing one, so nobody can tell a
// hidden table from none. Every method is answered the same; none reads a body.
class AvailabilityViews {
public:
    // Stays longer than this are taken by phone.
    static constexpr qint64 maxNights = 60;
    // The room chart's length when the caller does not say.
    static constexpr qint64 defaultDays = 14;

    // Answers the four paths and gives true; false (nothing written) for other paths, unknown tables,
    // tables of the wrong shape and callers who may not look.
    QCoro::Task<bool> routes(ApiRequest call);

private:
    QCoro::Task<bool> places(ApiRequest call, QString table);
    QCoro::Task<bool> stay(ApiRequest call, QString table);
    QCoro::Task<bool> occupancy(ApiRequest call, QString table);
    QCoro::Task<bool> plan(ApiRequest call, QString table);
};

} // namespace harlune
