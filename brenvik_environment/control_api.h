#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace brenvik {

// The least of the cloud API client that start-up needs; the full client implements or replaces it.
class ControlApi {
public:
    virtual ~ControlApi() = default;
    // GET of a path below the API base without an access token; answers the decoded JSON body.
    // Raises ApiException on any failure.
    virtual QCoro::Task<Json> getSignedOut(QString path) = 0;
};

} // namespace brenvik
