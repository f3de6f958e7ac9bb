/*
 * Asks a model server for a tiny reply and gives up when it stays silent too long.
 * checkServerPrompt runs the stream as a race against an idle timer: onText counts each piece and
 * restarts the timer through rearm, and the waiting loop wakes when either side signals. Watch
 * carries the flags between the stream, the timer and the loop.
 */
#include "harlune/ui/desktop/ai_engines_section/server_prompt_check.h"

#include "harlune_core/services/llm/cloud_error.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "platform/async/clock_timers.h"
#include "platform/async/with_timeout.h"

#include <QPointer>

#include <memory>

namespace harlune::desk {

namespace {

// Shared with the stream, which may run on after the check gave up on it.
struct Watch {
    QPointer<platform::ClockTimers> timers;
    platform::ClockTimers::Id timer = 0;
    qsizetype received = 0;
    bool timedOut = false;
    bool givenUp = false;
};

void rearm(const std::shared_ptr<Watch>& watch, std::chrono::milliseconds idle,
           const std::shared_ptr<platform::detail::RaceState<QString>>& race) {
    if (!watch->timers)
        return;
    watch->timers->cancel(watch->timer);
    // The timer holds weak references, so a pending callback keeps neither object alive and does
    // nothing once one is gone.
    std::weak_ptr<Watch> weakWatch = watch;
    std::weak_ptr<platform::detail::RaceState<QString>> weakRace = race;
    watch->timer = watch->timers->start(idle, [weakWatch, weakRace] {
        auto watched = weakWatch.lock();
        auto raced = weakRace.lock();
        if (!watched || !raced)
            return;
        watched->timedOut = true;
        emit raced->signal.finished();
    });
}

} // namespace

QCoro::Task<QString> checkServerPrompt(const OpenAiCompat* compat, platform::ClockTimers* timers,
                                       OpenAiServer server, std::chrono::milliseconds idle) {
    auto watch = std::make_shared<Watch>();
    watch->timers = timers;
    auto race = std::make_shared<platform::detail::RaceState<QString>>();
    OpenAiCompat::TextFn onText = [watch, idle, weakRace = std::weak_ptr(race)](const QString& piece) {
        // A stream read on after the check gave up stops at its next piece.
        if (watch->givenUp)
            throw platform::CancelledError();
        // Counted in UTF-16 units over the whole reply: 4096 in total passes, 4097 throws.
        watch->received += piece.size();
        if (watch->received > kMaxCheckReply)
            throw CloudError(QStringLiteral("The model’s answer was too long to read."));
        if (auto raced = weakRace.lock())
            rearm(watch, idle, raced);
    };
    OpenAiCompat::StreamOptions options;
    options.maxTokens = 16;
    QList<ChatMessage> messages{ChatMessage(QStringLiteral("user"), QStringLiteral("Say OK."))};
    // Armed before the request is sent, so that a server which never answers at all is timed as
    // well.
    rearm(watch, idle, race);
    auto streaming = compat->stream(std::move(server), std::move(messages), options, std::move(onText));
    auto runner = platform::detail::runRace<QString>(std::move(streaming), race);
    // Both flags are tested before each wait, so a stream that has already finished is not waited
    // for.
    while (!race->done && !watch->timedOut) {
        auto* signal = &race->signal;
        auto finished = qCoro(signal, &platform::detail::RaceSignal::finished);
        co_await std::move(finished);
    }
    if (watch->timers)
        watch->timers->cancel(watch->timer);
    // done is looked at first: a reply that arrived together with the timeout still counts as a
    // reply.
    if (!race->done) {
        watch->givenUp = true;
        throw platform::TimeoutError(QStringLiteral("The model"), idle);
    }
    if (race->error)
        std::rethrow_exception(race->error);
    QString text = std::move(*race->value);
    co_return text;
}

} // namespace harlune::desk
