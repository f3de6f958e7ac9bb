/*
 * Shows whether the main computer answers calls and lets the person switch that. The free
 * functions turn a status answer into sentences; the model holds the last good answer and the last
 * failure, and its getters choose between them. Opening, refreshing and switching all end in
 * loadStatus, the one place that stores either. The switch therefore shows what the computer
 * reported, not what was asked of it.
 */
#include "harlune/ui/desktop/companion/remote_home.h"

#include "harlune/ui/desktop/companion/remote_link.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/start_guarded.h"

#include <QPointer>

#include <exception>

namespace harlune::desk {
namespace {

// A missing or blank name falls back to "Duz"; a numeric one, such as 7, shows as "7".
QString agentOf(const Json& status) {
    const QString name = answerText(status, "agent").trimmed();
    return name.isEmpty() ? QStringLiteral("Duz") : harlune::ui::shownText(name, RemoteHomeModel::maxName);
}

} // namespace

bool remoteStatusAnswering(const Json& status) {
    // The object test has to come first, since value() throws on other types. The string "true"
    // and the number 1 both compare unequal to JSON true.
    return status.is_object() && status.value("answering", Json()) == Json(true);
}

QString remoteStatusTitle(const Json& status) {
    return remoteStatusAnswering(status) ? agentOf(status) + QStringLiteral(" is answering your calls.")
                                         : agentOf(status) + QStringLiteral(" is not answering.");
}

QString remoteStatusAiLine(const Json& status) {
    const QString ai = answerText(status, "ai").trimmed();
    if (ai.isEmpty())
        return QStringLiteral("The AI isn’t set up on the computer yet.");
    return QStringLiteral("Thinking with ") + harlune::ui::shownText(ai, RemoteHomeModel::maxName);
}

RemoteHomeModel::RemoteHomeModel(QObject* parent)
    : DeskViewModel(parent) {}

QString RemoteHomeModel::hostLine() const {
    const AppEngine* app = engine();
    const QString name = app && app->companionHostName() ? app->companionHostName()->trimmed() : QString();
    return QStringLiteral("Connected to ") +
           (name.isEmpty() ? QStringLiteral("your computer") : harlune::ui::shownText(name, maxName));
}

QString RemoteHomeModel::title() const {
    // An answer wins over a failure, so a failed refresh does not replace the sentence already
    // shown.
    return _status ? remoteStatusTitle(*_status) : _failure.value_or(QStringLiteral("Loading\u2026"));
}

QString RemoteHomeModel::aiLine() const {
    return _status ? remoteStatusAiLine(*_status) : QString();
}

bool RemoteHomeModel::answering() const {
    return _status && remoteStatusAnswering(*_status);
}

void RemoteHomeModel::_load() {
    run(loadStatus());
}

void RemoteHomeModel::setAnswering(bool on) {
    run(changeAnswering(on));
}

QCoro::Task<void> RemoteHomeModel::loadStatus() {
    QPointer<RemoteHomeModel> self(this);
    // Numbers this request. If loads 1 and 2 are both out and 2 comes back first, load 1 later
    // finds _loads at 2 and drops its result, whether answer or failure.
    const int load = ++_loads;
    Json answer;
    std::optional<QString> failure;
    try {
        auto asking = askHost(engine(), QStringLiteral("status"));
        answer = co_await std::move(asking);
        if (!answer.is_object())
            failure = unreadableAnswer;
    } catch (...) {
        failure = platform::failureMessage(std::current_exception());
    }
    // self is tested first because _loads belongs to the model, which may be gone.
    if (!self || load != _loads)
        co_return;
    if (failure) {
        // _status is left alone here, so title, aiLine and answering keep describing the last good
        // answer.
        _failure = failure;
    } else {
        _status = std::move(answer);
        _failure.reset();
    }
    emit changed();
}

QCoro::Task<void> RemoteHomeModel::changeAnswering(bool on) {
    QPointer<RemoteHomeModel> self(this);
    try {
        auto posting = askHost(engine(), QStringLiteral("answering"), Json{{"on", on}});
        co_await std::move(posting);
    } catch (...) {
        // Logged and not passed on, so that the status is read again after a refused change too.
        qCInfo(lcRemote) << "Answering was not changed:"
                         << platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    // The signal at the end of the load lets the page's switch return to the reported value when
    // the change did not take.
    auto loading = loadStatus();
    co_await std::move(loading);
}

} // namespace harlune::desk

#include "moc_remote_home.cpp"
