/*
 * Passes a print call to the remote link and sorts its failures by whether an answer came.
 */
#include "brenvik_app/src/cloud/printing/rpc_print_api.h"

#include "brenvik_remote_ui/rpc/rpc_failure.h"

namespace brenvik {

QCoro::Task<Json> RpcPrintApi::call(PrintCall call) {
    if (!_remote)
        throw PrintLinkError(UnlinkedPrintApi::notConnected());
    // The coroutine holds its own reference, so the link stays alive if this object goes while it
    // waits.
    std::shared_ptr<RemoteCalls> remote = _remote;
    QString method = call.method;
    Json named = call.named;
    Json args = Json::array();
    try {
        co_return co_await remote->call(std::move(method), std::move(args), std::move(named));
    } catch (const RpcFailure& failure) {
        if (failure.answered())
            throw PrintRefusal(failure.message());
        throw;
    }
}

} // namespace brenvik
