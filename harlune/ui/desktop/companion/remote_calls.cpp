/*
 * Asks the main computer for its calls once the view is attached and turns the answer into rows
 * for the page. load waits for askHost, then sets the loading flag, the failure and the rows
 * together and reports them with one signal. remoteCallRow does the conversion without touching
 * the model, and tolerates fields that are missing or of the wrong type.
 */
#include "harlune/ui/desktop/companion/remote_calls.h"

#include "harlune/ui/desktop/companion/remote_link.h"
#include "harlune_ui/ui/pages/calls/when_text.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

#include <cmath>
#include <exception>

namespace harlune::desk {
namespace {

// The farthest time a date can show.
constexpr double kLatestMs = 8.64e15;

} // namespace

QVariantMap remoteCallRow(const Json& call, const QDateTime& now) {
    QString title = answerText(call, "name").trimmed();
    // A call without a name, or with a blank one, is titled with its number; without either the
    // title stays empty.
    if (title.isEmpty())
        title = answerText(call, "number").trimmed();
    const Json started = call.is_object() ? call.value("started_at", Json()) : Json();
    // Any number the host sends, without overflowing on a huge one.
    const double ms = started.is_number() ? started.get<double>() : 0;
    // The bound also keeps the cast to qint64 below defined: 1700000000000 is dated, while 1e300
    // does not fit in 64 bits and gives an empty "when".
    const bool dated = started.is_number() && std::abs(ms) <= kLatestMs;
    const bool outgoing = answerText(call, "direction") == QLatin1String("outgoing");
    return {{QStringLiteral("icon"), outgoing ? QStringLiteral("phone_forwarded") : QStringLiteral("call")},
            {QStringLiteral("title"), harlune::ui::shownText(title, RemoteCallsModel::maxTitle)},
            {QStringLiteral("subtitle"),
             harlune::ui::shownText(answerText(call, "summary"), RemoteCallsModel::maxSummary)},
            {QStringLiteral("when"), dated ? harlune::ui::whenText(qint64(ms), now) : QString()}};
}

RemoteCallsModel::RemoteCallsModel(QObject* parent)
    : DeskViewModel(parent) {}

void RemoteCallsModel::attached() {
    run(load());
}

QCoro::Task<void> RemoteCallsModel::load() {
    QPointer<RemoteCallsModel> self(this);
    Json answer;
    std::optional<QString> failure;
    try {
        auto asking = askHost(engine(), QStringLiteral("calls"));
        answer = co_await std::move(asking);
        if (!answer.is_array())
            failure = unreadableAnswer;
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    // The page may have closed during the wait; no member may be touched before this check.
    if (!self)
        co_return;
    _loading = false;
    _failure = failure;
    if (!failure) {
        const QDateTime now = QDateTime::currentDateTime();
        for (const Json& call : answer) {
            // Entries that are no objects are dropped: [{}, 5] gives one row, with an empty title,
            // and [5] counts as an empty list, not as a failure.
            if (call.is_object())
                _rows.append(remoteCallRow(call, now));
        }
    }
    emit changed();
}

} // namespace harlune::desk

#include "moc_remote_calls.cpp"
