#pragma once

#include "brenvik_app/src/cloud/printing/print_api.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brenvik {

// One call over the remote link to the business's engine. Completes with the server's result, or fails
// with RpcFailure: answered() when the server refused the call, otherwise the call got no answer.
class RemoteCalls {
public:
    virtual ~RemoteCalls() = default;
    virtual QCoro::Task<Json> call(QString method, Json args, Json named) = 0;
};

// The print calls over the remote link. An error answer means the engine had the call and refused it, so
// it becomes a PrintRefusal; a call that got no answer stays the link's RpcFailure, which callers may send
// again. Without a link every call fails with PrintLinkError before anything is sent.
class RpcPrintApi : public PrintCallApi {
public:
    explicit RpcPrintApi(std::shared_ptr<RemoteCalls> remote)
        : _remote(std::move(remote)) {}

protected:
    QCoro::Task<Json> call(PrintCall call) override;

private:
    std::shared_ptr<RemoteCalls> _remote;
};

} // namespace brenvik
