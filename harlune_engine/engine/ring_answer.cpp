#include "harlune_engine/engine/ring_answer.h"

#include <QCoroSignal>

namespace harlune {

bool PendingRingAnswer::complete(Json answer) {
    if (_value)
        return false;
    _value = std::move(answer);
    emit completed();
    return true;
}

QCoro::Task<std::optional<Json>> PendingRingAnswer::wait(std::chrono::milliseconds timeout) {
    if (!_value)
        co_await qCoro(this, &PendingRingAnswer::completed, timeout);
    // A copy: GCC 12 moves a member named in co_return, which would empty the answer for the next reader.
    std::optional<Json> answer = _value;
    co_return answer;
}

} // namespace harlune

#include "moc_ring_answer.cpp"
