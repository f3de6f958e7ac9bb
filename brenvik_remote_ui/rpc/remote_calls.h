#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace brenvik {

// One call over the remote link to the business's engine. Completes with the server's result, or fails
// with RpcFailure: answered() when the server refused the call, otherwise the call got no answer.
class RemoteCalls {
public:
    virtual ~RemoteCalls() = default;
    virtual QCoro::Task<Json> call(QString method, Json args, Json named) = 0;
};

} // namespace brenvik
