#include "brenvik_remote_ui/services/engine_rpc.h"

#include "brenvik_remote_ui/services/rpc_business_api.h"

namespace brenvik {

EngineAnswerUnreadable::EngineAnswerUnreadable()
    : platform::UserError(QStringLiteral("The business sent an answer this page can’t read.")) {}

QCoro::Task<Json> EngineRpc::call(QString method, Json params) const {
    // The same link and the same refusal as the business front: one check of the model, not two.
    const RpcBusinessApi front(_model);
    auto task = front.call(std::move(method), std::move(params));
    co_return co_await std::move(task);
}

QCoro::Task<Json> engineCallMap(EngineRpc rpc, QString method, Json params) {
    auto task = rpc.call(std::move(method), std::move(params));
    Json answer = co_await std::move(task);
    if (!answer.is_object())
        throw EngineAnswerUnreadable();
    co_return answer;
}

} // namespace brenvik
