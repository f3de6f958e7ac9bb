/*
 * Keeps one claim as the JSON the service sent and builds the view's lines from it whenever they
 * are read, so a change of wording needs no new request. reload(), send() and viewPhoto() start
 * the coroutines load(), sendEvidence() and fetchPhoto(), which call the API below _path and turn
 * a failed request into _error. The properties share the one signal changed(), so code that alters
 * state has to emit it afterwards. After a co_await the thread may be gone, so each coroutine
 * tests its weak copy of _alive before it touches a member again.
 */
#include "brenvik_app/src/claims/claim_thread.h"

#include "brenvik_app/l10n/business_locale.h"
#include "brenvik_app/src/claims/claim_words.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/market/ui_shared/photo_pick.h"

#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QVariantMap>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(claimThreadLog, "brenvik.claims.thread")

const Json& claimThreadList(const Json& claim, const char* key) {
    // Static because the function returns a reference, which has to outlive the call. A missing
    // key, a null and a value of another kind all read as a list without entries.
    static const Json none = Json::array();
    if (!claim.is_object() || !claim.contains(key) || !claim.at(key).is_array())
        return none;
    return claim.at(key);
}

} // namespace

ClaimThread::ClaimThread(ControlApi& api, QString path, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _path(std::move(path)) {}

ClaimThread::~ClaimThread() = default;

void ClaimThread::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

void ClaimThread::setDraft(const QString& draft) {
    // Cut before the comparison: with 8000 units kept, appending one more gives the same string
    // again and no signal. The limit counts UTF-16 units, so an emoji outside the basic plane
    // takes two.
    const QString kept = draft.left(draftLargest);
    if (kept == _draft)
        return;
    _draft = kept;
    emit changed();
}

QString ClaimThread::counter() const {
    return isClaimsPersian(_wording) ? persianCounter(int(_draft.size()), draftLargest) : QString();
}

void ClaimThread::setError(std::optional<QString> error) {
    _error = std::move(error);
    emit changed();
}

QString ClaimThread::text(const QString& english, const QString& wording) const {
    // The qualified name is needed: inside the class, the member claimText() hides the free
    // function of that name.
    return brenvik::claimText(english, wording.isEmpty() ? _wording : wording);
}

QString ClaimThread::claimText() const {
    return _claim ? claimField(*_claim, "text") : QString();
}

QString ClaimThread::amountLine() const {
    if (!_claim)
        return {};
    // Both values go into one arg() call, which fills the places in a single pass. With two
    // chained calls, a "%2" inside the first value would be replaced as well.
    return text(QStringLiteral("Amount: %1. Respond by %2 (seven days)."))
        .arg(claimAmountText(*_claim, _wording),
             claimTimeText(claimField(*_claim, "response_until"), _wording));
}

QString ClaimThread::outcomeLine() const {
    const QString outcome = _claim ? claimField(*_claim, "outcome") : QString();
    return outcome.isEmpty() ? QString() : text(QStringLiteral("Outcome: %1")).arg(claimIsolated(outcome));
}

QString ClaimThread::refundLine() const {
    // A claim without a card refund may lack the key or hold null; both give an empty line.
    if (!_claim || !_claim->contains("refund") || _claim->at("refund").is_null())
        return {};
    return text(QStringLiteral("Card refund: %1"))
        .arg(orderStatusWord(_wording, claimField(_claim->at("refund"), "status")));
}

QVariantList ClaimThread::events() const {
    QVariantList rows;
    if (!_claim)
        return rows;
    const QString separator = QLatin1Char(' ') + listSeparatorOf(_wording) + QLatin1Char(' ');
    for (const Json& event : claimThreadList(*_claim, "events")) {
        // Skipped because claimField() answers empty text for a non-object, which would show as a
        // blank row.
        if (!event.is_object())
            continue;
        // The kind is isolated because a code outside the table can reach this line as it was
        // sent. The title stands in a label of its own, so it goes in unchanged.
        rows.append(QVariantMap{{QStringLiteral("title"), claimField(event, "text")},
                                {QStringLiteral("subtitle"),
                                 claimIsolated(claimEventWord(_wording, claimField(event, "kind"))) +
                                     separator + claimTimeText(claimField(event, "created_at"), _wording)}});
    }
    return rows;
}

QStringList ClaimThread::photoIds() const {
    QStringList ids;
    if (!_claim)
        return ids;
    for (const Json& photo : claimThreadList(*_claim, "photos")) {
        // Covers entries that are no objects too: they give an empty id and are left out.
        const QString id = claimField(photo, "id");
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

Json ClaimThread::evidenceBody(const QString& text, const std::optional<QByteArray>& photo) {
    // Trimmed here as well as in sendEvidence(), so other callers of this static function get the
    // same body. The "photo" key is left out entirely when there is no photo.
    Json body{{"text", platform::toStdString(text.trimmed())}};
    if (photo)
        body["photo"] = photo->toBase64(QByteArray::Base64Encoding).toStdString();
    return body;
}

void ClaimThread::reload() {
    // load() already puts request failures into _error for the view, so this handler just writes a
    // log line.
    platform::startGuarded(this, load(), [](const QString& message) {
        qCWarning(claimThreadLog) << "[claims] claim load failed:" << message;
    });
}

QCoro::Task<void> ClaimThread::load() {
    const std::weak_ptr<int> alive = _alive;
    std::optional<Json> answer;
    std::optional<QString> failure;
    try {
        auto loading = _api.send(QByteArrayLiteral("GET"), _path);
        answer = co_await std::move(loading);
    } catch (...) {
        failure = apiErrorText(std::current_exception());
    }
    if (alive.expired())
        co_return;
    if (failure) {
        setError(failure);
        co_return;
    }
    // Tested before anything is stored, so an unreadable answer leaves the earlier claim on show
    // beside the error.
    if (!answer->is_object() || !answer->contains("claim") || !answer->at("claim").is_object()) {
        setError(QStringLiteral("The claim could not be read. Please try again."));
        co_return;
    }
    // The stored value is always an object, which the line builders rely on when they call
    // contains() and at().
    _claim = answer->at("claim");
    // Also emits changed(), which announces the new claim and the cleared error together.
    setError(std::nullopt);
}

void ClaimThread::pickPhoto(const QByteArray& bytes) {
    // A refused picture says why; the earlier photo, if any, stays.
    if (const std::optional<QString> problem = photoProblem(bytes, _wording)) {
        setError(*problem);
        return;
    }
    _photo = bytes;
    // Reset directly rather than through setError(), so that one changed() covers both the photo
    // and the error.
    _error.reset();
    emit changed();
}

void ClaimThread::photoPickFailed(const QString& message) {
    emit notice(message);
}

void ClaimThread::send() {
    platform::startGuarded(this, sendEvidence(), [](const QString& message) {
        qCWarning(claimThreadLog) << "[claims] evidence failed:" << message;
    });
}

QCoro::Task<void> ClaimThread::sendEvidence() {
    // No suspension lies between this test and setting _busy, so a second tap cannot start another
    // POST.
    if (_busy)
        co_return;
    const QString trimmed = _draft.trimmed();
    if (trimmed.isEmpty()) {
        setError(text(QStringLiteral("Explain what happened.")));
        co_return;
    }
    const std::weak_ptr<int> alive = _alive;
    _busy = true;
    _error.reset();
    emit changed();
    std::optional<QString> failure;
    try {
        RequestOptions options;
        options.body = evidenceBody(trimmed, _photo);
        auto posting =
            _api.send(QByteArrayLiteral("POST"), _path + QStringLiteral("/evidence"), std::move(options));
        co_await std::move(posting);
    } catch (...) {
        failure = apiErrorText(std::current_exception());
    }
    if (alive.expired())
        co_return;
    if (failure) {
        // The draft and the photo stay, so the same evidence can be sent again. The changed() at
        // the end announces the error together with _busy.
        _error = failure;
    } else {
        _draft.clear();
        _photo.reset();
        emit changed();
        // _busy stays set during this reload, so the next send has to wait until the claim with
        // the new evidence was fetched or the load failed. A failed load leaves its own sentence
        // in _error, although the evidence was accepted.
        auto reloading = load();
        co_await std::move(reloading);
        // load() returns normally when the thread went away during its request, so the test is
        // repeated before _busy is written.
        if (alive.expired())
            co_return;
    }
    _busy = false;
    emit changed();
}

void ClaimThread::viewPhoto(const QString& photoId) {
    platform::startGuarded(this, fetchPhoto(photoId), [](const QString& message) {
        qCWarning(claimThreadLog) << "[claims] photo failed:" << message;
    });
}

// The id is taken by value, so the coroutine frame owns its copy instead of a reference to the
// caller's string.
QCoro::Task<void> ClaimThread::fetchPhoto(QString photoId) {
    const std::weak_ptr<int> alive = _alive;
    QByteArray bytes;
    std::optional<QString> failure;
    try {
        auto fetching = _api.getBytes(_path + QStringLiteral("/photos/") + pathSegment(photoId));
        bytes = co_await std::move(fetching);
    } catch (...) {
        failure = apiErrorText(std::current_exception());
    }
    if (alive.expired())
        co_return;
    if (failure) {
        setError(failure);
        co_return;
    }
    emit photoReady(bytes);
}

} // namespace brenvik

#include "moc_claim_thread.cpp"
