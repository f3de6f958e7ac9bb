#pragma once

#include "brenvik_app/src/cloud/printing/print_api.h"
#include "brenvik_remote_ui/rpc/remote_calls.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace brenvik {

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
