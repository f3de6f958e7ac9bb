#include "brenvik_app/src/cloud/business/orders/ringer/ringing_page.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ring_tone.h"
#include "brenvik_app/src/cloud/business/orders/ringer/ringer_words.h"
#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"

#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"

#include <QQuickItem>

#include <chrono>
#include <exception>
#include <utility>

namespace brenvik {
namespace {

constexpr std::chrono::seconds redrawEvery{1};

} // namespace

RingingPageState::RingingPageState(RingingRequests& waiting, RingTone& tone, QPointer<CloudSession> session,
                                   platform::ClockTimers& timers, const platform::Clock& clock,
                                   QString wording, RingingPageHooks hooks, QObject* parent)
    : QObject(parent)
    , _waiting(&waiting)
    , _tone(tone)
    , _session(std::move(session))
    , _timers(timers)
    , _clock(clock)
    , _wording(std::move(wording))
    , _hooks(std::move(hooks)) {
    _waitingChanges =
        connect(&waiting, &RingingRequests::requestsChanged, this, &RingingPageState::waitingChanged);
    waiting.setWording(_wording);
    waiting.tick(_clock.nowMs());
    armRedraw();
}

RingingPageState::~RingingPageState() {
    disconnect(_waitingChanges);
    if (_redraw)
        _timers.cancel(*_redraw);
}

void RingingPageState::armRedraw() {
    _redraw = _timers.start(redrawEvery, [this] {
        _redraw.reset();
        if (_waiting)
            _waiting->tick(_clock.nowMs());
        armRedraw();
    });
}

QString RingingPageState::title() const {
    return _waiting ? ringer_words::pageTitle(_waiting->requests(), _wording) : QString();
}

QString RingingPageState::silenceLabel() const {
    return _silenced ? ringer_words::silenced(_wording) : ringer_words::silence(_wording);
}

QString RingingPageState::acceptLabel() const {
    return ringer_words::accept(_wording);
}

QString RingingPageState::declineLabel() const {
    return ringer_words::decline(_wording);
}

QString RingingPageState::seeAllLabel() const {
    return ringer_words::seeAll(_wording);
}

QString RingingPageState::tooLateText() const {
    return ringer_words::tooLate(_wording);
}

void RingingPageState::silence() {
    if (_silenced)
        return;
    _silenced = true;
    _tone.stop();
    emit changed();
}

void RingingPageState::waitingChanged() {
    if (_waiting && _waiting->count() > 0) {
        emit changed();
        return;
    }
    _tone.stop();
    emit closeRequested();
}

void RingingPageState::decide(const QString& requestId, bool accept, QQuickItem* context) {
    platform::startGuarded(this, answer(requestId, accept, context));
}

QCoro::Task<void> RingingPageState::answer(QString requestId, bool accept, QPointer<QQuickItem> context) {
    const QPointer<RingingPageState> self(this);
    const MarketRequest* shown = _waiting ? _waiting->find(requestId) : nullptr;
    if (!shown) {
        waitingChanged();
        co_return;
    }
    if (_waiting->answering(requestId) || _waiting->expired(*shown))
        co_return;
    const bool booking = shown->kind == u"booking";
    std::optional<QString> reason;
    if (booking && !accept) {
        // Marked first, so a second press meanwhile is ignored.
        _waiting->setAnswering(requestId, true);
        auto asking = _hooks.askReason(context.data(), ringer_words::bookingDeclineText(_wording),
                                       ringer_words::bookingDeclineTitle(_wording));
        reason = co_await std::move(asking);
        if (!self)
            co_return;
        if (_waiting)
            _waiting->setAnswering(requestId, false);
        if (!reason) {
            waitingChanged();
            emit decided(requestId);
            co_return;
        }
    }
    if (!_waiting || !_waiting->find(requestId) || !_session) {
        waitingChanged();
        emit decided(requestId);
        co_return;
    }
    _waiting->setAnswering(requestId, true);
    const QPointer<CloudSession> cloud = _session;
    std::exception_ptr failure;
    try {
        auto sending = answerMarketRequest(cloud->api(), cloud->workspaceId(), requestId, accept, reason);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (_waiting)
        _waiting->setAnswering(requestId, false);
    if (failure) {
        emit message(apiErrorText(failure));
    } else {
        if (_waiting)
            _waiting->remove(requestId);
        marketRequestsChanged().bump();
    }
    if (self)
        emit decided(requestId);
}

void RingingPageState::openAllRequests(QQuickItem* context) {
    platform::startGuarded(this, showAll(context));
}

QCoro::Task<void> RingingPageState::showAll(QPointer<QQuickItem> context) {
    const QPointer<RingingPageState> self(this);
    _tone.stop();
    if (context && _hooks.openAll) {
        auto opening = _hooks.openAll(context.data(), _session.data());
        co_await std::move(opening);
    }
    if (self)
        waitingChanged();
}

} // namespace brenvik

#include "moc_ringing_page.cpp"
