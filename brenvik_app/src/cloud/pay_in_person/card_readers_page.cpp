/*
 * Drives the card readers page as a small state machine: list, device, code, check, ready, then
 * list again. The setters collect a client and a tenant, and openOnce starts the first _load when
 * both are there. From then on the controls check the step and, where they send, the busy flag
 * before they start an action. Actions run between beginRun and endRun and copy what they need
 * before they wait. What the page shows is worked out on demand from _readers, _added, _error and
 * _step, and views learn of changes through the single changed signal.
 */
#include "brenvik_app/src/cloud/pay_in_person/card_readers_page.h"

#include "brenvik_app/l10n/app_localizations.h"
#include "brenvik_app/l10n/app_words.h"
#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/account_words.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcCardReadersPage, "brenvik.pay_in_person")

// The test payment: a 30p till sale taken on the new reader.
constexpr qint64 kReaderTestPence = 30;

// words() publishes each text under the name given here, and say() builds the word key from it, so
// a renamed entry needs its word key and its users in the view renamed too.
constexpr const char* kReaderWordNames[] = {
    "title",    "off",      "payments",  "empty",     "add",          "which",      "s700",
    "s700Line", "s710",     "s710Line",  "back",      "connectTitle", "step1",      "step2",
    "step3",    "testHint", "codeLabel", "nameLabel", "connect",      "checkTitle", "next",
    "done",     "retry",    "loading",   "forget",
};

// The static pointers hold the word lists for the life of the process, which keeps the returned
// reference valid after the call. A wording other than "fa" or "faDigits" gets English.
const AppLocalizations& readerWordsIn(const QString& wording) {
    static const std::shared_ptr<const AppLocalizations> english =
        lookupAppLocalizations(QStringLiteral("en"));
    static const std::shared_ptr<const AppLocalizations> persian =
        lookupAppLocalizations(QStringLiteral("fa"));
    static const std::shared_ptr<const AppLocalizations> persianDigitWords =
        appWordsFor(QStringLiteral("fa"));
    if (wording == u"faDigits")
        return *persianDigitWords;
    return wording == u"fa" ? *persian : *english;
}

// Why the test payment stopped when the reader named no part to present a card to.
class ReaderTestNotStarted : public platform::UserError {
public:
    explicit ReaderTestNotStarted(QString message)
        : UserError(std::move(message)) {}
};

// Indexed by int(Step), so the order must follow the enum: Step::code is 2 and gives "code".
constexpr const char* kReaderStepNames[] = {"list", "device", "code", "check", "ready"};

} // namespace

QString readerTestRequest() {
    static qint64 last = 0;
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // Taking at least last + 1 also covers a clock that is set back. With last at 1000, a clock
    // reading of 1000 gives 1001, and a following reading of 900 gives 1002.
    last = std::max(now, last + 1);
    return QStringLiteral("reader-test-") + QString::number(last);
}

CardReadersPageState::CardReadersPageState(QObject* parent)
    : QObject(parent) {}

CardReadersPageState::~CardReadersPageState() = default;

void CardReadersPageState::setApi(ControlApi* api) {
    if (_opened || api == _api)
        return;
    _api = api;
    emit changed();
    openOnce();
}

QObject* CardReadersPageState::sessionObject() const {
    return _session.data();
}

// Looked up anew for each action instead of being stored, because the session can be destroyed
// between two presses. A live session wins over a client given to setApi.
ControlApi* CardReadersPageState::client() const {
    if (!_session)
        return _api;
    auto* cloud = qobject_cast<CloudSession*>(_session.data());
    return cloud ? &cloud->api() : nullptr;
}

void CardReadersPageState::setSessionObject(QObject* session) {
    if (_opened || session == _session)
        return;
    auto* cloud = qobject_cast<CloudSession*>(session);
    // Null passes and takes the session away again, while an object of another type is logged and
    // leaves the current session in place.
    if (session && !cloud) {
        qCWarning(lcCardReadersPage) << "The card readers page needs a cloud session, not"
                                     << session->metaObject()->className();
        return;
    }
    _session = session;
    emit changed();
    openOnce();
}

void CardReadersPageState::setTenant(const QString& tenant) {
    if (_opened || tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
    openOnce();
}

// Unlike the client and the tenant, the app may still change after the page has opened; it is read
// when a test payment starts.
void CardReadersPageState::setApp(std::optional<qint64> app) {
    if (app == _app)
        return;
    _app = app;
    emit changed();
}

QVariant CardReadersPageState::appValue() const {
    return _app ? QVariant(*_app) : QVariant();
}

void CardReadersPageState::setAppValue(const QVariant& app) {
    bool whole = false;
    const qint64 id = app.toLongLong(&whole);
    // Null, undefined and values that do not convert clear the app instead of becoming 0: "12"
    // gives 12, "abc" gives none.
    setApp(app.isValid() && !app.isNull() && whole ? std::optional<qint64>(id) : std::nullopt);
}

void CardReadersPageState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

QString CardReadersPageState::stepName() const {
    return QString::fromLatin1(kReaderStepNames[int(_step)]);
}

bool CardReadersPageState::readersOff() const {
    return _readers && !_readers->enabled;
}

// Never true together with readersOff(): an answer with both "enabled" and "available" false
// counts only as readers off. Before the first load both are false.
bool CardReadersPageState::paymentsMissing() const {
    return _readers && _readers->enabled && !_readers->available;
}

bool CardReadersPageState::testMode() const {
    return _readers && _readers->test;
}

QVariantList CardReadersPageState::readerRows() const {
    QVariantList rows;
    // Readers that the answer did list are held back too while readers are off or payments are
    // missing.
    if (!_readers || readersOff() || paymentsMissing())
        return rows;
    for (const CardReader& reader : _readers->readers) {
        rows.append(
            QVariantMap{{QStringLiteral("id"), reader.id},
                        {QStringLiteral("label"), reader.label},
                        {QStringLiteral("online"), reader.online},
                        {QStringLiteral("status"), say(reader.online ? "connected" : "notConnected")}});
    }
    return rows;
}

bool CardReadersPageState::addShown() const {
    return _readers && !readersOff() && !paymentsMissing();
}

// Stays false after one successful load, because a later reload that fails keeps the old _readers.
bool CardReadersPageState::retryShown() const {
    return !_readers && _error.has_value();
}

void CardReadersPageState::setCodeText(const QString& text) {
    if (text == _code)
        return;
    _code = text;
    emit changed();
}

void CardReadersPageState::setNameText(const QString& text) {
    if (text == _name)
        return;
    _name = text;
    emit changed();
}

QString CardReadersPageState::checkLine() const {
    // The label as typed: in the Persian-digit wording its digits stay as they are.
    const QString label = _added ? _added->label : say("theReader");
    const QString line = say(addedOnline() ? "checkOnline" : "checkOffline");
    return QString(line).replace(QStringLiteral("{label}"), label);
}

QString CardReadersPageState::testLabel() const {
    // The currency is "gbp" until a test bill names another. The digits are swapped in the amount
    // alone, before it goes into the sentence, so the rest of the sentence is left as worded.
    QString amount = moneyExact(kReaderTestPence, _testCurrency);
    if (_wording == u"faDigits")
        amount = persianDigits(amount);
    return say("testButton").replace(QStringLiteral("{amount}"), isolateLtrWhenRtl(amount, _wording));
}

QString CardReadersPageState::readyTitle() const {
    return say(addedOnline() ? "ready" : "notReady");
}

QString CardReadersPageState::readyLine() const {
    // A reader that is not online takes no card yet, whatever the pairing said.
    return say(addedOnline() ? "readyLine" : "notReadyLine");
}

QVariantMap CardReadersPageState::words() const {
    QVariantMap words;
    for (const char* name : kReaderWordNames)
        words.insert(QString::fromLatin1(name), say(name));
    return words;
}

// The first letter is raised and the prefix put before it: "s700Line" becomes
// "cardReadersS700Line". The name must not be empty, since the text from its second character on
// is read as well.
QString CardReadersPageState::say(const char* name) const {
    const QString key =
        QStringLiteral("cardReaders") + QChar::fromLatin1(name[0]).toUpper() + QString::fromLatin1(name + 1);
    return readerWordsIn(_wording).word(key);
}

void CardReadersPageState::setStep(Step step) {
    if (step == _step)
        return;
    _step = step;
    emit changed();
}

// Called by the three setters that can complete the inputs, so these may come in any order.
// _opened is set before the load starts, because _load emits changed straight away and a handler
// that sets an input again must find the page already open.
void CardReadersPageState::openOnce() {
    if (_opened || !client() || _tenant.isEmpty())
        return;
    _opened = true;
    platform::startGuarded(this, _load());
}

void CardReadersPageState::addReader() {
    if (addShown())
        setStep(Step::device);
}

// The suggested name is in the page's wording and replaces whatever stood in the field. An unknown
// model returns before setStep, so name and step both stay as they were.
void CardReadersPageState::chooseDevice(const QString& model) {
    if (_step != Step::device)
        return;
    if (model == u"s710")
        setNameText(say("doorName"));
    else if (model == u"s700")
        setNameText(say("tillName"));
    else
        return;
    setStep(Step::code);
}

// Does nothing in check and ready: the reader is already paired by then, and the way on is next()
// and then done().
void CardReadersPageState::back() {
    if (_step == Step::device)
        setStep(Step::list);
    else if (_step == Step::code)
        setStep(Step::device);
}

void CardReadersPageState::connectReader() {
    if (_step == Step::code && !_busy)
        platform::startGuarded(this, _connect());
}

void CardReadersPageState::forget(const QString& id) {
    if (_step == Step::list && !_busy)
        platform::startGuarded(this, _forget(id));
}

void CardReadersPageState::testPayment() {
    // testMode() comes from the loaded list, so no test payment can start before a load has
    // succeeded.
    if (_step == Step::check && testMode() && _added && !_busy)
        platform::startGuarded(this, _test());
}

void CardReadersPageState::next() {
    if (_step == Step::check)
        setStep(Step::ready);
}

void CardReadersPageState::done() {
    if (_step != Step::ready)
        return;
    // The name stays: the next model choice writes over it.
    _step = Step::list;
    _code.clear();
    _added.reset();
    _tested.reset();
    emit changed();
}

void CardReadersPageState::retry() {
    if (retryShown() && !_busy)
        platform::startGuarded(this, _load());
}

// Both fields change before the one signal, so a view never sees the new run's busy beside the
// last run's error.
void CardReadersPageState::beginRun() {
    _busy = true;
    _error.reset();
    emit changed();
}

// A null failure leaves _error as it is instead of clearing it. _connect and _forget need this:
// the _load inside them keeps its own failure, and their endRun, which comes afterwards, must not
// wipe it.
void CardReadersPageState::endRun(const std::exception_ptr& failure) {
    if (failure)
        _error = apiErrorText(failure, platform::failureMessage(failure));
    _busy = false;
    emit changed();
}

// Each action is one guarded run: busy from its start to its end, its failure kept as the error. The page is
// held by a guarded pointer and checked after every wait.
QCoro::Task<void> CardReadersPageState::_load() {
    ControlApi* api = client();
    if (!api)
        co_return;
    QPointer<CardReadersPageState> self(this);
    const QString tenant = _tenant;
    // Each load remembers its own number. If load 2 starts while load 1 is waiting, _loads is 2
    // when answer 1 arrives, so that answer is not stored.
    const quint64 load = ++_loads;
    beginRun();
    std::exception_ptr failure;
    try {
        // Tasks are made before they are awaited: temporaries in an awaited call are not safe with this
        // compiler.
        auto fetching = fetchCardReaders(*api, tenant);
        CardReaders readers = co_await std::move(fetching);
        // Only the newest load is applied.
        if (self && load == _loads) {
            _readers = std::move(readers);
            emit changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        endRun(failure);
}

QCoro::Task<void> CardReadersPageState::_connect() {
    ControlApi* api = client();
    if (!api)
        co_return;
    QPointer<CardReadersPageState> self(this);
    const QString path = tenantApiPath(_tenant) + QStringLiteral("/card-readers");
    // "  Door " is sent as "Door", and a name of blanks only as "Till", whatever the wording.
    const QString trimmed = _name.trimmed();
    // Built before the first wait, so typing during the request does not change what is sent.
    const Json body{{"code", platform::toStdString(_code)},
                    {"label", platform::toStdString(trimmed.isEmpty() ? QStringLiteral("Till") : trimmed)}};
    beginRun();
    std::exception_ptr failure;
    try {
        RequestOptions options;
        options.body = body;
        auto sending = api->send(QByteArrayLiteral("POST"), path, std::move(options));
        const Json answer = co_await std::move(sending);
        // An answer that is no object throws here, before _added and _step change, so the page
        // stays on the code step with the typed code kept.
        CardReader added = CardReader::fromJson(answer);
        if (self) {
            _added = std::move(added);
            _step = Step::check;
            emit changed();
            // The list again, under its own guard, while the connect still holds busy.
            co_await _load();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        endRun(failure);
}

// The id is taken by value because the task goes on after forget() has returned, when the caller's
// string may be gone.
QCoro::Task<void> CardReadersPageState::_forget(QString id) {
    ControlApi* api = client();
    if (!api)
        co_return;
    QPointer<CardReadersPageState> self(this);
    // Encoding keeps the id inside one path segment: "a/b" is sent as "a%2Fb" and cannot name
    // another path.
    const QString path = tenantApiPath(_tenant) + QStringLiteral("/card-readers/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(id));
    beginRun();
    std::exception_ptr failure;
    try {
        auto deleting = api->send(QByteArrayLiteral("DELETE"), path);
        // If the delete throws, the reload is skipped and the reader stays in the list.
        co_await std::move(deleting);
        // The reader leaves the list only with the reload.
        if (self)
            co_await _load();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        endRun(failure);
}

// Runs a chain in which each step needs the answer before it: create the bill, start a card
// payment on the added reader, simulate the card on the part that was named, then ask how that
// part stands. An exception at any point skips the rest.
QCoro::Task<void> CardReadersPageState::_test() {
    ControlApi* api = client();
    if (!api || !_added)
        co_return;
    QPointer<CardReadersPageState> self(this);
    // Copied now because the page, and with it _added and the wording, may be gone when the later
    // requests are made.
    const QString tenant = _tenant;
    const QString reader = _added->id;
    const QString notStarted = say("notStarted");
    BillRequest request;
    request.app = _app;
    request.food = kReaderTestPence;
    request.description = QStringLiteral("Reader test");
    beginRun();
    std::exception_ptr failure;
    try {
        auto creating = InPersonApi::createBill(*api, tenant, request);
        const Bill bill = co_await std::move(creating);
        if (self) {
            // From here on testLabel() shows the amount in the currency the bill was really made
            // in.
            _testCurrency = bill.currency;
            emit changed();
        }
        auto paying =
            InPersonApi::payCard(*api, tenant, bill.id, kReaderTestPence, reader, readerTestRequest(), 0);
        const Bill started = co_await std::move(paying);
        // Without a part there is nothing to simulate. The throw is caught below, so its sentence
        // ends up as the page's error.
        if (!started.part)
            throw ReaderTestNotStarted(notStarted);
        const QString part = *started.part;
        auto simulating = InPersonApi::partAction(*api, tenant, started.id, part, QStringLiteral("simulate"));
        co_await std::move(simulating);
        // The answer to "simulate" is not used; the part is asked for once more without an action,
        // and this answer decides the result.
        auto asking = InPersonApi::partAction(*api, tenant, started.id, part, std::nullopt);
        const Bill result = co_await std::move(asking);
        if (self) {
            // A payment that was not taken is still a result: it goes to _tested, with the
            // reader's own message preferred over the general sentence. Only exceptions become the
            // error.
            if (result.status == u"paid")
                _tested = say("testPaid");
            else if (result.reader && result.reader->message)
                _tested = *result.reader->message;
            else
                _tested = say("testFailed");
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        endRun(failure);
}

} // namespace brenvik

#include "moc_card_readers_page.cpp"
