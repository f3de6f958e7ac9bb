/*
 * Fetches a worker's tip records page by page and turns them into rows of finished texts for QML.
 * The first session set starts the first load, and load() fetches each further page or tries again
 * after a failure. The rows are built from the held JSON whenever they are read, so a change of
 * wording relabels them without a new request. Changes to the state are announced through
 * notifyListeners().
 */
#include "brenvik_app/src/cloud/business/tips/my_tip_records_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/tips/tip_words.h"
#include "brenvik_app/src/cloud/session.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

using platform::fields::member;

// The objects of a list of the answer; a missing list is empty.
Json recordObjects(const Json& answer, const char* key) {
    Json objects = Json::array();
    const Json& list = member(answer, key);
    // Both arms yield one temporary, either a copy of the list or an empty array, and the loop
    // keeps it alive until it ends. A value that is no array is thus read as an empty list.
    for (const Json& element : list.is_array() ? list : Json::array()) {
        if (element.is_object())
            objects.push_back(element);
    }
    return objects;
}

// `label` is a key into the words of the wording, not the text that is shown.
QString labelled(const QString& wording, const char* label, const QString& value) {
    return tip_words::word(wording, QString::fromLatin1(label)) + QStringLiteral(": ") + value;
}

} // namespace

MyTipRecordsPageState::MyTipRecordsPageState(QObject* parent)
    : platform::Notifier(parent) {}

QObject* MyTipRecordsPageState::sessionObject() const {
    return _session.data();
}

void MyTipRecordsPageState::setSessionObject(QObject* session) {
    // An object that is no CloudSession casts to null and so clears the session.
    setSession(qobject_cast<CloudSession*>(session));
}

void MyTipRecordsPageState::setSession(CloudSession* session) {
    if (_session == session)
        return;
    _session = session;
    notifyListeners();
    // The page loads once, when it first has a session.
    if (session && !_started) {
        // Nothing resets this flag, so a session set later is used by the next load() but does not
        // start one.
        _started = true;
        load();
    }
}

void MyTipRecordsPageState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

QVariantMap MyTipRecordsPageState::words() const {
    return tip_words::words(_wording);
}

QVariantList MyTipRecordsPageState::totalRows() const {
    QVariantList rows;
    const QString between = tip_words::separator(_wording);
    for (const Json& total : _totals) {
        rows.append(QVariantMap{
            {QStringLiteral("title"), tip_words::recordText(_wording, member(total, "business_name")) +
                                          between + tip_words::recordMonth(_wording, member(total, "month"))},
            {QStringLiteral("line"), tip_words::word(_wording, QStringLiteral("totalLine"))},
            {QStringLiteral("amount"),
             tip_words::recordMoney(_wording, member(total, "received_pence"), member(total, "currency"))},
        });
    }
    return rows;
}

QVariantList MyTipRecordsPageState::recordRows() const {
    QVariantList rows;
    const QString between = tip_words::separator(_wording);
    for (const Json& record : _records) {
        const Json& currency = member(record, "currency");
        const Json& business = member(record, "business_name");
        // A null business name gets its own wording and does not go through recordText(). The
        // order here is the order of the lines on the page.
        const QStringList details{
            labelled(_wording, "business",
                     business.is_null() ? tip_words::word(_wording, QStringLiteral("formerBusiness"))
                                        : tip_words::recordText(_wording, business)),
            labelled(_wording, "received",
                     tip_words::recordMoney(_wording, member(record, "received_pence"), currency)),
            labelled(_wording, "method", tip_words::methodLabel(_wording, member(record, "method"))),
            labelled(_wording, "rationale", tip_words::recordText(_wording, member(record, "rationale"))),
            labelled(_wording, "writtenPolicy", tip_words::recordText(_wording, member(record, "policy"))),
            labelled(_wording, "keepUntil", tip_words::recordDate(_wording, member(record, "retain_until"))),
        };
        // Only the presence of worker_paid_at matters here; its value is not shown. The date in
        // the line comes from paid_at, a field of its own.
        const bool paid = !member(record, "worker_paid_at").is_null();
        rows.append(QVariantMap{
            {QStringLiteral("id"), platform::fields::textForm(member(record, "id"))},
            {QStringLiteral("title"), tip_words::recordMoney(_wording, member(record, "pence"), currency) +
                                          between + tip_words::recordText(_wording, member(record, "shift"))},
            {QStringLiteral("line"), tip_words::recordDate(_wording, member(record, "paid_at")) + between +
                                         tip_words::word(_wording, paid ? QStringLiteral("recordsPaid")
                                                                        : QStringLiteral("notRecordedPaid"))},
            {QStringLiteral("details"), details.join(QLatin1Char('\n'))},
        });
    }
    return rows;
}

void MyTipRecordsPageState::load() {
    // Returns without waiting for the answer; the page sees the outcome through its properties.
    platform::startGuarded(this, _load());
}

QCoro::Task<void> MyTipRecordsPageState::_load() {
    // One load at a time: a second press while one runs sends nothing.
    if (_loading || !_session)
        co_return;
    // The page may be deleted while the request is under way. After each wait `self` must be
    // checked before any member is touched.
    const QPointer<MyTipRecordsPageState> self(this);
    _loading = true;
    _error.reset();
    notifyListeners();
    RequestOptions options;
    // The number of records held is the next position: with 2000 held, the request asks from 2000
    // on.
    options.query =
        QMap<QString, QString>{{QStringLiteral("offset"), QString::number(qulonglong(_records.size()))}};
    try {
        // The session is used only before the wait, so it does not matter here if it is gone when
        // the answer arrives.
        auto reading = _session->api().send(QByteArrayLiteral("GET"), QStringLiteral("/api/me/staff-tips"),
                                            std::move(options));
        const Json answer = co_await std::move(reading);
        if (!self)
            co_return;
        const Json page = recordObjects(answer, "records");
        // Added one by one, because pushing the page itself would nest an array inside the
        // records.
        for (const Json& record : page)
            _records.push_back(record);
        _totals = recordObjects(answer, "totals");
        // Only a full page suggests another: 1999 records end the list. A list of exactly 4000
        // takes a third, empty answer before its end is known.
        _more = page.size() == std::size_t(kPageSize);
    } catch (...) {
        // A failure can also arrive after the page is gone, so the check is repeated before the
        // error is stored.
        if (!self)
            co_return;
        _error = apiErrorText(std::current_exception());
    }
    // Success and failure both come through here, so a failed load does not block the next one.
    _loading = false;
    notifyListeners();
}

} // namespace brenvik

#include "moc_my_tip_records_page.cpp"
