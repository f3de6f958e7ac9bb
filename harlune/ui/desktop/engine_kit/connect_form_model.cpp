/*
 * Keeps the state of a connect form while its subclasses do the actual testing, saving and
 * forgetting. A test takes the current generation number and hands it back with its result; each
 * edit raises the number, so a late result no longer fits. Only a successful test that still fits
 * opens the way to runUse().
 */
#include "harlune/ui/desktop/engine_kit/connect_form_model.h"

#include "platform/text/ecma_text.h"

#include <QPointer>

#include <utility>

namespace harlune::desk {

namespace {

// Outside text (a provider's or server's error sentence) is cut to this many characters for showing.
constexpr qsizetype kShownMessage = 400;

} // namespace

QString ConnectFormModel::message() const {
    const QString text = _message.value_or(QString());
    // 400 characters stay whole; 401 become the first 400 and an ellipsis.
    return text.size() > kShownMessage ? text.left(kShownMessage) + u'…' : text;
}

QString ConnectFormModel::typedKey() const {
    return platform::ecma::trim(_apiKey);
}

void ConnectFormModel::startSaved(const QString& apiKey) {
    _apiKey = apiKey;
    _hasSavedKey = !apiKey.isEmpty();
    _editing = false;
}

void ConnectFormModel::setApiKey(const QString& text) {
    _apiKey = text;
    _hasSavedKey = false;
    forgetTest();
}

void ConnectFormModel::forgetTest() {
    // A test begun at 3 returns 3; after this edit the number is 4, so endTest() drops its result.
    ++_generation;
    _ok = false;
    _message.reset();
    emit changed();
}

int ConnectFormModel::beginTest() {
    _testing = true;
    _message.reset();
    _ok = false;
    emit changed();
    return _generation;
}

void ConnectFormModel::endTest(int generation, std::optional<QString> message, bool ok) {
    // Cleared for a stale result too, otherwise test() would refuse to run from then on.
    _testing = false;
    if (!stale(generation)) {
        // Failures of lower layers can arrive wrapped; the owner reads the sentence alone.
        _message = message ? std::optional<QString>(message->remove(QStringLiteral("Exception: "))) : message;
        _ok = ok;
    }
    emit changed();
}

void ConnectFormModel::test() {
    if (_testing)
        return;
    run(runTest());
}

void ConnectFormModel::use() {
    if (!_ok)
        return;
    run(runUse());
}

void ConnectFormModel::cancel() {
    // Without a saved connection there is no summary to return to, so the panel is told to close.
    if (!saved()) {
        emit cancelled();
        return;
    }
    _editing = false;
    emit changed();
}

void ConnectFormModel::change() {
    _editing = true;
    emit changed();
}

void ConnectFormModel::disconnect() {
    run(runDisconnect());
}

QCoro::Task<void> ConnectFormModel::runUse() {
    if (!_ok || !engine())
        co_return;
    const QString toastText = connectedToast();
    QPointer<ConnectFormModel> self(this);
    QPointer<AppState> shownIn(state());
    auto connecting = connectTyped();
    co_await std::move(connecting);
    // The panel and the app state can each go during the wait, so they are guarded separately, and
    // the toast appears even if the panel has closed.
    if (shownIn)
        shownIn->toast(toastText);
    if (!self)
        co_return;
    _editing = false;
    emit changed();
    emit done();
}

QCoro::Task<void> ConnectFormModel::runDisconnect() {
    if (!engine())
        co_return;
    QPointer<ConnectFormModel> self(this);
    auto forgetting = forgetSaved();
    co_await std::move(forgetting);
    if (self)
        emit cancelled();
}

} // namespace harlune::desk

#include "moc_connect_form_model.cpp"
