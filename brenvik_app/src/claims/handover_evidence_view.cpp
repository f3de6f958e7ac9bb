/*
 * Loads the evidence of one order's hand-over and turns it into lines, photo addresses and saved
 * drop-offs for display. The text methods read the last loaded answer and the current wording
 * afresh on each call, and the changed signal tells the view to ask again. Deleting a drop-off
 * goes from a question to an answer, then to the request and a reload. The flags for loading,
 * confirming and deleting keep these steps from overlapping. Each coroutine checks that the view
 * still exists after a wait before it touches a member.
 */
#include "brenvik_app/src/claims/handover_evidence_view.h"

#include "brenvik_app/src/claims/claim_words.h"
#include "brenvik_app/src/claims/evidence_photo.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/day_labels.h"
#include "brenvik_wire/geo.h"
#include "brenvik_wire/order_payment.h"

#include "platform/async/start_guarded.h"

#include <QHash>
#include <QLoggingCategory>
#include <QVariantMap>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(evidenceViewLog, "brenvik.claims.evidence")

const Json& evidenceViewList(const Json& object, const char* key) {
    // The function returns a reference, so the empty list has to be static to outlive the call.
    // Callers can then loop over a missing or wrongly typed list without a check of their own.
    static const Json none = Json::array();
    if (!object.is_object() || !object.contains(key) || !object.at(key).is_array())
        return none;
    return object.at(key);
}

} // namespace

// Brings the different spellings of a method to one English phrase, then translates that: "pin"
// becomes "Customer code" before `claimText` sees it. The match is exact, and an unknown method
// comes back unchanged, so it is still shown.
QString handoverMethodWord(const QString& wording, const std::optional<QString>& method) {
    if (!method)
        return claimText(QStringLiteral("Not recorded"), wording);
    static const QHash<QString, QString> known{
        {QStringLiteral("Customer PIN"), QStringLiteral("Customer code")},
        {QStringLiteral("Customer code"), QStringLiteral("Customer code")},
        {QStringLiteral("pin"), QStringLiteral("Customer code")},
        {QStringLiteral("Contactless photo"), QStringLiteral("Contactless photo")},
        {QStringLiteral("photo"), QStringLiteral("Contactless photo")},
        {QStringLiteral("Delivered without code"), QStringLiteral("Without customer code")},
        {QStringLiteral("Without customer code"), QStringLiteral("Without customer code")},
        {QStringLiteral("without_code"), QStringLiteral("Without customer code")},
        {QStringLiteral("Driver hand-over"), QStringLiteral("Driver hand-over")},
        {QStringLiteral("External delivery"), QStringLiteral("External delivery")},
    };
    const auto found = known.constFind(*method);
    return found == known.constEnd() ? *method : claimText(*found, wording);
}

// Other wordings get the code itself, so "card" stays "card". In Persian a code without an entry
// also comes back as it stands.
QString paymentMethodWord(const QString& wording, const QString& code) {
    if (!isClaimsPersian(wording))
        return code;
    static const QHash<QString, QString> persian{
        {QStringLiteral("cash"), QStringLiteral("نقد")},
        {QStringLiteral("card"), QStringLiteral("کارت")},
        {QStringLiteral("card_elsewhere"), QStringLiteral("کارت روی دستگاه دیگر")},
        {QStringLiteral("platform"), QStringLiteral("پلتفرم")},
        {QString(), QStringLiteral("ثبت نشده")},
    };
    return persian.value(code, code);
}

// The API is held by reference and must outlive the view. The order stays JSON, so it goes into
// the request in the form it was given.
HandoverEvidenceView::HandoverEvidenceView(ControlApi& api, QString tenant, qint64 app, Json order,
                                           bool mayManage, QObject* parent)
    : QObject(parent)
    , _api(api)
    , _tenant(std::move(tenant))
    , _app(app)
    , _order(std::move(order))
    , _mayManage(mayManage) {}

HandoverEvidenceView::~HandoverEvidenceView() = default;

void HandoverEvidenceView::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

// An empty `wording` means the view's current one; any other value takes its place for this call
// only.
QString HandoverEvidenceView::text(const QString& english, const QString& wording) const {
    return claimText(english, wording.isEmpty() ? _wording : wording);
}

// The photo is deleted with its parent, which is the view when no owner is given. It receives the
// wording in force at this moment.
QObject* HandoverEvidenceView::makePhoto(const QString& address, QObject* owner) {
    auto* photo = new EvidencePhoto(_api, address, owner ? owner : this);
    photo->setWording(_wording);
    return photo;
}

// A missing time and a null time read alike, so neither reaches the date formatting.
QString HandoverEvidenceView::timeText(const Json& object, const char* key) const {
    if (!object.is_object() || !object.contains(key) || object.at(key).is_null())
        return text(QStringLiteral("Not recorded"));
    return dayAndTimeText(claimField(object, key), _wording);
}

// Three states: empty before anything has loaded, a plain sentence when the evidence has no time,
// and otherwise the time itself.
QString HandoverEvidenceView::handedOverLine() const {
    if (!_evidence)
        return {};
    if (!_evidence->contains("at") || _evidence->at("at").is_null())
        return text(QStringLiteral("No hand-over recorded yet"));
    return text(QStringLiteral("Handed over: %1")).arg(timeText(*_evidence, "at"));
}

QString HandoverEvidenceView::driverLine() const {
    if (!_evidence)
        return {};
    const QString driver = claimField(*_evidence, "driver");
    return text(QStringLiteral("Driver: %1"))
        .arg(driver.isEmpty() ? text(QStringLiteral("Not recorded")) : driver);
}

// Without a method the line is left out entirely, unlike the driver line, which then says "Not
// recorded".
QString HandoverEvidenceView::howLine() const {
    if (!_evidence || !_evidence->contains("method") || _evidence->at("method").is_null())
        return {};
    return text(QStringLiteral("How: %1"))
        .arg(handoverMethodWord(_wording, claimField(*_evidence, "method")));
}

QString HandoverEvidenceView::paymentLine() const {
    if (!_evidence)
        return {};
    if (!_evidence->contains("payment") || !_evidence->at("payment").is_object())
        return text(QStringLiteral("Payment taken: %1")).arg(text(QStringLiteral("Not recorded")));
    const OrderPayment payment = OrderPayment::fromJson(_evidence->at("payment"));
    return text(QStringLiteral("Payment taken: %1")).arg(paymentWords(_wording, payment.label));
}

// Empty when no payment is recorded, since `paymentLine` already says so.
QString HandoverEvidenceView::paymentAmountLine() const {
    if (!_evidence || !_evidence->contains("payment") || !_evidence->at("payment").is_object())
        return {};
    const OrderPayment payment = OrderPayment::fromJson(_evidence->at("payment"));
    // The amount is held in hundredths: 1250 with the currency "gbp" gives "GBP 12.50".
    const QString amount = payment.currency.toUpper() + QLatin1Char(' ') +
                           QString::number(double(payment.paidPence) / 100.0, 'f', 2);
    // The two characters are the Unicode left-to-right isolate and its end mark. They keep
    // currency and number in order inside the right-to-left Persian line.
    const QString line = (isClaimsPersian(_wording) ? QChar(0x2066) + amount + QChar(0x2069) : amount) +
                         QLatin1Char(' ') + listSeparatorOf(_wording) + QLatin1Char(' ') +
                         paymentMethodWord(_wording, payment.method);
    // Digits are converted last, once the number has been formatted and the line joined.
    return localDigits(_wording, line);
}

// Takes the list of addresses first and the single address after it. Entries that are not text are
// passed over.
QStringList HandoverEvidenceView::photoAddresses() const {
    QStringList addresses;
    if (!_evidence)
        return addresses;
    for (const Json& address : evidenceViewList(*_evidence, "photo_urls"))
        if (address.is_string())
            addresses.append(platform::stringOf(address));
    if (_evidence->contains("photo_url") && _evidence->at("photo_url").is_string())
        addresses.append(platform::stringOf(_evidence->at("photo_url")));
    return addresses;
}

QVariantList HandoverEvidenceView::dropoffs() const {
    QVariantList rows;
    if (!_evidence)
        return rows;
    for (const Json& dropoff : evidenceViewList(*_evidence, "dropoffs")) {
        if (!dropoff.is_object())
            continue;
        const QString accuracy = claimField(dropoff, "accuracy");
        // A row has a point only when coordinates could be read and are valid. Otherwise `lat` and
        // `lng` are filled with 0.0, so QML must look at `hasPoint` before using them.
        const std::optional<Geo> point = Geo::fromJson(dropoff);
        const bool hasPoint = point && point->isValid();
        // Both values of the time line go into one `arg` call, which replaces the places in a
        // single pass, so a percent sign and digit inside the time text would not be taken for a
        // place. An accuracy of 12 ends the line with "GPS accuracy 12 m" in English.
        rows.append(QVariantMap{
            {QStringLiteral("id"), claimField(dropoff, "id")},
            {QStringLiteral("timeLine"), text(QStringLiteral("%1 · GPS accuracy %2 m"))
                                             .arg(timeText(dropoff, "created_at"),
                                                  accuracy.isEmpty() ? text(QStringLiteral("Not recorded"))
                                                                     : localDigits(_wording, accuracy))},
            {QStringLiteral("note"), claimField(dropoff, "note")},
            {QStringLiteral("hasPoint"), hasPoint},
            {QStringLiteral("lat"), hasPoint ? point->lat : 0.0},
            {QStringLiteral("lng"), hasPoint ? point->lng : 0.0},
            {QStringLiteral("photoUrl"), claimField(dropoff, "photo_url")},
        });
    }
    return rows;
}

// `load` handles a failed request itself, so this handler is for errors that escape it.
void HandoverEvidenceView::reload() {
    platform::startGuarded(this, load(), [](const QString& message) {
        qCWarning(evidenceViewLog) << "[claims] evidence load failed:" << message;
    });
}

// Fetches the evidence and replaces the old one only on success. During a reload and after a
// failure, the lines of the earlier answer stay readable. A call made while another load runs
// returns at once without waiting for it.
QCoro::Task<void> HandoverEvidenceView::load() {
    if (_loading)
        co_return;
    // The view owns the counterpart of this weak pointer, so it expires when the view is
    // destroyed. The copy lies in the coroutine's frame and can be tested without touching the
    // view.
    const std::weak_ptr<int> alive = _alive;
    _loading = true;
    _error.reset();
    emit changed();
    std::optional<Json> answer;
    try {
        RequestOptions options;
        options.body = Json{{"app", _app}, {"order", _order}};
        auto sending =
            _api.send(QByteArrayLiteral("POST"), tenantPath(_tenant, QStringLiteral("/delivery-evidence")),
                      std::move(options));
        answer = co_await std::move(sending);
    } catch (const std::exception& failure) {
        // The exception ends here with `answer` still empty, and the code below turns that into
        // the error text.
        qCInfo(evidenceViewLog) << "[claims] evidence not loaded:" << failure.what();
    }
    if (alive.expired())
        co_return;
    // An answer that is not an object counts as a failure too, because the text methods look up
    // keys in it.
    if (answer && answer->is_object()) {
        _evidence = std::move(answer);
        _error.reset();
    } else {
        _error = text(QStringLiteral("Could not load delivery evidence."));
    }
    _loading = false;
    emit changed();
}

// Opens the question only; nothing is deleted yet. A second question, a running load or delete, or
// a missing right to manage makes the call do nothing.
void HandoverEvidenceView::askDelete(const QString& dropoffId) {
    if (_deleting || _loading || _confirming || !_mayManage)
        return;
    // Set before the signal goes out, so a handler that answers immediately already finds the
    // question open in `answerDelete`.
    _confirming = true;
    _asked = dropoffId;
    emit changed();
    emit confirmDelete(text(QStringLiteral("Delete this saved drop-off?")),
                       text(QStringLiteral("Drivers will no longer use this point or doorstep note.")),
                       text(QStringLiteral("Keep")), text(QStringLiteral("Delete")));
}

void HandoverEvidenceView::answerDelete(bool yes) {
    // An answer without an open question is ignored, so a late or repeated one after the question
    // has closed starts no delete.
    if (!_confirming)
        return;
    if (!yes) {
        _confirming = false;
        _asked.clear();
        emit changed();
        return;
    }
    // On yes, the question stays marked open while the delete runs, and `deleteDropoff` clears it
    // at its end.
    platform::startGuarded(this, deleteDropoff(_asked), [](const QString& message) {
        qCWarning(evidenceViewLog) << "[claims] drop-off delete failed:" << message;
    });
}

// The id is taken by value, so clearing `_asked` later does not affect it. Deleting stays set
// across both the request and the reload, which keeps `askDelete` blocked throughout.
QCoro::Task<void> HandoverEvidenceView::deleteDropoff(QString dropoffId) {
    if (_deleting || _loading)
        co_return;
    const std::weak_ptr<int> alive = _alive;
    _deleting = true;
    emit changed();
    bool failed = false;
    try {
        auto sending =
            _api.send(QByteArrayLiteral("DELETE"),
                      tenantPath(_tenant, QStringLiteral("/delivery-dropoffs/") + pathSegment(dropoffId)));
        co_await std::move(sending);
    } catch (const std::exception& failure) {
        qCInfo(evidenceViewLog) << "[claims] drop-off not deleted:" << failure.what();
        failed = true;
    }
    if (alive.expired())
        co_return;
    // `load` tests only the loading flag, so it can run while deleting is set. After a successful
    // delete, its own outcome decides whether an error is shown.
    if (!failed) {
        // The reload runs while deleting still blocks the controls.
        auto reloading = load();
        co_await std::move(reloading);
        // The check inside `load` ends only that coroutine, so this one has to test again after
        // waiting for it.
        if (alive.expired())
            co_return;
    } else {
        _error = text(QStringLiteral("Could not delete this drop-off. Try again."));
    }
    // The three are reset together before one signal, so the view does not see a finished delete
    // with its question still open.
    _confirming = false;
    _asked.clear();
    _deleting = false;
    emit changed();
}

} // namespace brenvik

#include "moc_handover_evidence_view.cpp"
