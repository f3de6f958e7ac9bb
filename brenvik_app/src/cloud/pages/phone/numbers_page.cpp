/*
 * Holds the state behind the phone numbers page and turns it into one map for the view. A change
 * of workspace clears the old data and starts a load; the load stores the list, the moves and the
 * kept numbers, checks for payments that came through and rebuilds the map. The user's actions are
 * coroutines that check permission, in some cases ask first, send a request and then reload or
 * patch the state. After an await they test that the object still exists and that _run is
 * unchanged, so a late answer can't touch another workspace's page.
 */
#include "brenvik_app/src/cloud/pages/phone/numbers_page.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pages/phone/number_requests.h"
#include "brenvik_app/src/cloud/pages/phone/numbers_texts.h"
#include "brenvik_app/src/cloud/purchase/history/purchase_history_page.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/settings/website/withdraw_handover.h"
#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/views/dialogs.h"
#include "brenvik_app/src/views/wordmark.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <chrono>
#include <utility>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcNumbersPage, "brenvik.cloud.numbers")

namespace numberWords = numbers_texts;

// Counted from the end of a load, since watchPayments arms the timer once the list has arrived. A
// slow answer stretches the gap instead of stacking requests.
constexpr std::chrono::milliseconds kPaymentWatch{5'000};

// Built on first use rather than as a global, because QCoreApplication::instance() is null until
// the application object exists.
platform::ClockTimers& numbersPageTimers() {
    static auto* timers = new platform::ClockTimers(platform::systemClock(), QCoreApplication::instance());
    return *timers;
}

// The part of a load that may fail without failing the page: its answer, or the fallback (logged).
template <typename T>
QCoro::Task<T> orElse(QCoro::Task<T> task, T fallback, const char* what) {
    // Awaiting inside the try is what brings the request's exception here; without it the caller's
    // co_await would throw and lose the whole load.
    try {
        T answer = co_await std::move(task);
        co_return answer;
    } catch (...) {
        qCWarning(lcNumbersPage).noquote()
            << what << "did not load:" << platform::failureMessage(std::current_exception());
    }
    co_return fallback;
}

} // namespace

NumbersPageState::NumbersPageState(QObject* parent)
    : SessionView(parent) {
    // The base class reports its changes through this signal, and the map has to be built again
    // for them even when the workspace is the same.
    connect(this, &SessionView::changed, this, [this] { rebuild(); });
    rebuild();
}

// The timer source can outlive the page, so a pending tick is cancelled here.
NumbersPageState::~NumbersPageState() {
    stopPaymentWatch();
}

void NumbersPageState::setCompact(bool compact) {
    if (compact == _compact)
        return;
    _compact = compact;
    emit compactChanged();
    rebuild();
}

void NumbersPageState::setHost(QQuickItem* host) {
    if (host == _host)
        return;
    _host = host;
    emit hostChanged();
}

// The view is rebuilt at once because the renewal lines depend on what now() returns.
void NumbersPageState::useClock(const platform::Clock* clock) {
    _clock = clock;
    rebuild();
}

// The running timer's id belongs to the old source, so it is cancelled before _timers changes;
// afterwards timers() would already return the new one. Whether it was armed is read first because
// stopping zeroes the id. A moved watch starts its 5 seconds again.
void NumbersPageState::useTimers(platform::ClockTimers* timers) {
    const bool armed = _paymentTimer != 0;
    stopPaymentWatch();
    _timers = timers;
    if (armed)
        armPaymentWatch();
}

platform::ClockTimers& NumbersPageState::timers() {
    return _timers ? *_timers : numbersPageTimers();
}

QDateTime NumbersPageState::now() const {
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs());
}

// An empty string stands for no session or no open workspace, and sessionMoved compares and stores
// it like an id.
QString NumbersPageState::tenant() const {
    const CloudSession* on = session();
    return on && on->workspace() ? on->workspace()->id : QString();
}

bool NumbersPageState::can(const QString& permission) const {
    const CloudSession* on = session();
    return on && on->workspace() && on->workspace()->can(permission);
}

// The compact page offers no changes beyond who answers, so setAnswerMode asks can() directly
// while release, move and withdraw ask this.
bool NumbersPageState::manage() const {
    return can(QStringLiteral("numbers")) && !_compact;
}

// The pointer leads into _numbers and dies when a load replaces the list. Coroutines therefore
// copy what they need from it before their first await. Null when nothing is loaded, the id is
// empty or no entry has it.
const PhoneNumber* NumbersPageState::numberOf(const QString& id) const {
    if (!_numbers || id.isEmpty())
        return nullptr;
    for (const PhoneNumber& number : *_numbers) {
        if (number.hasId() && number.id == id)
            return &number;
    }
    return nullptr;
}

// A finished or stopped move stays in the map, so finding an entry isn't enough; handoverOpen
// decides whether it still counts.
bool NumbersPageState::handoverOpenFor(const QString& numberId) const {
    const auto found = _handovers.constFind(numberId);
    return found != _handovers.cend() && handoverOpen(*found);
}

void NumbersPageState::snack(const QString& text) {
    if (_host)
        harlune::ui::showSnack(_host, text);
}

// With no host there is nothing to open the dialog over, and the answer counts as No. The texts
// are taken by value because a coroutine's reference parameters could dangle once it suspends.
QCoro::Task<bool> NumbersPageState::confirm(QString title, QString body, QString yes, bool danger) {
    if (!_host)
        co_return false;
    ConfirmOptions options;
    options.no = numberWords::word(wording(), QStringLiteral("cancel"));
    options.danger = danger;
    options.yesKey = QStringLiteral("confirm");
    // The body goes before the title here, the reverse of this method's own order. Both are
    // QString, so the compiler wouldn't notice a swap.
    auto asking = askConfirm(_host, std::move(body), std::move(title), std::move(yes), options);
    const bool yesPressed = co_await std::move(asking);
    co_return yesPressed;
}

void NumbersPageState::sessionSet() {
    sessionMoved();
}

// Runs for a new session and for changes in the current one. As long as the workspace id is the
// same nothing is cleared, so the list and open dialogs survive such a change.
void NumbersPageState::sessionMoved() {
    const QString now = tenant();
    if (now == _tenant)
        return;
    // Another business: nothing of the earlier one's numbers, moves or busy marks.
    _tenant = now;
    // Makes the requests still running stale: each holds the earlier value and stops when it
    // compares. _inFlight isn't reset, because those requests still count themselves down.
    ++_run;
    _numbers.reset();
    _loadError.reset();
    _available.reset();
    _handovers.clear();
    _kept.clear();
    _awaitingPayment.clear();
    stopPaymentWatch();
    _releasing.reset();
    _moving.reset();
    _claiming.reset();
    _connecting = _adding = _disconnecting = false;
    _moveFor.reset();
    _portFor.reset();
    _messagesFor.reset();
    // Shows the emptied page before the new load starts; without a workspace it stays that way.
    rebuild();
    if (!now.isEmpty())
        reload();
}

void NumbersPageState::reload() {
    platform::startGuarded(this, _load());
}

// Loads the list, the moves and the kept numbers, and stores them together after the last has
// answered, so the view doesn't mix an old list with new moves.
QCoro::Task<void> NumbersPageState::_load() {
    const QPointer<NumbersPageState> self(this);
    CloudSession* on = session();
    // Without an open business there is nothing to load; the page waits for one.
    if (!on || !on->workspace())
        co_return;
    const int run = _run;
    // With two reloads in a row, say serials 4 and 5, the answer of 4 finds _loadSerial at 5 and
    // is dropped. _loading then stays true for load 5 to clear.
    const int serial = ++_loadSerial;
    const QString tenantId = on->workspace()->id;
    const bool numbersAllowed = can(QStringLiteral("numbers"));
    const bool keptWanted = numbersAllowed && !_compact;
    ControlApi& api = on->api();
    // Counted by hand instead of through send(), which would put a failure in the snack bar; a
    // failed load belongs in _loadError.
    ++_inFlight;
    _loading = true;
    rebuild();
    // The three requests run side by side; only the list's failure fails the load.
    std::optional<QCoro::Task<QMap<QString, Handover>>> handoversTask;
    // A QCoro task starts running when it is called, so this sends the request now and the
    // co_await further down merely collects the answer.
    if (numbersAllowed)
        handoversTask.emplace(
            orElse(numberHandovers(api, tenantId), QMap<QString, Handover>(), "The hand-overs"));
    std::optional<QCoro::Task<std::vector<KeptNumber>>> keptTask;
    if (keptWanted)
        keptTask.emplace(
            orElse(fetchKeptNumbers(api, tenantId), std::vector<KeptNumber>(), "The kept numbers"));
    std::optional<PhoneNumbers::Loaded> loaded;
    std::exception_ptr failure;
    // The exception is kept for later because C++ allows no co_await in a catch block, and the two
    // other tasks still have to be awaited.
    try {
        auto listing = PhoneNumbers::load(api, tenantId);
        loaded = co_await std::move(listing);
    } catch (...) {
        failure = std::current_exception();
    }
    QMap<QString, Handover> handovers;
    if (handoversTask)
        handovers = co_await std::move(*handoversTask);
    std::vector<KeptNumber> kept;
    if (keptTask)
        kept = co_await std::move(*keptTask);
    if (!self)
        co_return;
    // Comes before the staleness check, so that a dropped load is also counted down and busy() can
    // return to false.
    --_inFlight;
    // A later load (or another business) answers for the page.
    if (run != _run || serial != _loadSerial)
        co_return;
    _loading = false;
    // The numbers, moves and kept numbers of the last good load stay in place; just the error text
    // is new.
    if (failure) {
        _loadError = apiErrorText(failure);
        rebuild();
        co_return;
    }
    _loadError.reset();
    _available = loaded->numbersAvailable;
    _handovers = std::move(handovers);
    _kept = std::move(kept);
    _numbers = std::move(loaded->numbers);
    watchPayments(*_numbers);
    rebuild();
}

// Finds numbers that went from "payment" to "active" by comparing the new list with the ids
// remembered from the last load. If a and b were waiting and a is now active, a is announced, b
// alone stays remembered and the watch is armed again. A number first seen as active is not
// announced.
void NumbersPageState::watchPayments(const std::vector<PhoneNumber>& numbers) {
    QSet<QString> waiting;
    const PhoneNumber* paid = nullptr;
    for (const PhoneNumber& number : numbers) {
        if (!number.hasId())
            continue;
        if (number.status == u"payment")
            waiting.insert(number.id);
        else if (number.status == u"active" && _awaitingPayment.contains(number.id) && !paid)
            paid = &number;
    }
    // One snack bar: with several paid at once the first is named.
    if (paid)
        snack(numberWords::fill(wording(), QStringLiteral("paid"),
                                numberWords::displayNumber(wording(), paid->number)));
    // Replaced after the loop, which still needs the earlier set.
    _awaitingPayment = std::move(waiting);
    // A reload by hand can finish while a timer is pending; stopping it first keeps a single watch
    // running.
    stopPaymentWatch();
    if (!_awaitingPayment.isEmpty())
        armPaymentWatch();
}

void NumbersPageState::armPaymentWatch() {
    const QPointer<NumbersPageState> self(this);
    // The id is zeroed before the reload because this timer has fired. Otherwise
    // paymentWatchArmed() would stay true and a later stop would cancel a spent id.
    _paymentTimer = timers().start(kPaymentWatch, [self] {
        if (!self)
            return;
        self->_paymentTimer = 0;
        self->reload();
    });
}

void NumbersPageState::stopPaymentWatch() {
    if (_paymentTimer != 0)
        timers().cancel(std::exchange(_paymentTimer, 0));
}

// Asking for the mode already set, or for a number with no runtime line, does nothing. The request
// goes to the line's id, not the number's.
void NumbersPageState::setAnswerMode(const QString& numberId, const QString& mode) {
    const PhoneNumber* number = numberOf(numberId);
    if (!number || !number->runtime_line_id || !can(QStringLiteral("numbers")) || mode == number->answer_mode)
        return;
    platform::startGuarded(this, _setAnswerMode(*number->runtime_line_id, mode));
}

QCoro::Task<void> NumbersPageState::_setAnswerMode(QString lineId, QString mode) {
    const QPointer<NumbersPageState> self(this);
    CloudSession* on = session();
    if (!on || !on->workspace())
        co_return;
    const int run = _run;
    auto sending = send(setLineAnswerMode(on->api(), on->workspace()->id, lineId, mode));
    const std::optional<bool> done = co_await std::move(sending);
    // Tests whether an answer came at all, not the bool inside it. On failure send() has already
    // shown the reason and the list stays as it is.
    if (self && done && run == _run)
        reload();
}

void NumbersPageState::release(const QString& numberId) {
    // _releasing is set after the dialog is confirmed, so this check alone can't stop a second
    // dialog; _release checks again afterwards.
    if (_releasing || !manage() || !numberOf(numberId))
        return;
    platform::startGuarded(this, _release(numberId));
}

QCoro::Task<void> NumbersPageState::_release(QString numberId) {
    const QPointer<NumbersPageState> self(this);
    const PhoneNumber* number = numberOf(numberId);
    if (!number)
        co_return;
    const QString& w = wording();
    QString shown = numberWords::displayNumber(w, number->number);
    // In Persian the number must not break across lines inside the sentence.
    if (persianWording(w))
        shown.replace(u' ', QChar(0x00A0));
    // An own number stays in the user's Twilio account, so its text names no loss and has no place
    // for the number.
    const QString body = number->isOwn() ? numberWords::word(w, QStringLiteral("releaseOwnBody"))
                                         : numberWords::fill(w, QStringLiteral("releaseBody"), shown);
    const int run = _run;
    auto asking = confirm(numberWords::fill(w, QStringLiteral("releaseTitle"), shown), body,
                          numberWords::word(w, QStringLiteral("releaseYes")), true);
    const bool yes = co_await std::move(asking);
    // The dialog may have stayed open for long, so the session is fetched again, and not at all if
    // the page is gone.
    CloudSession* on = self ? session() : nullptr;
    if (!yes || !self || run != _run || _releasing || !on || !on->workspace())
        co_return;
    _releasing = numberId;
    rebuild();
    auto sending = send(releasePhoneNumber(on->api(), on->workspace()->id, numberId));
    const std::optional<bool> done = co_await std::move(sending);
    // After a change of workspace sessionMoved has already cleared _releasing; clearing it here
    // could wipe the mark of a newer release.
    if (!self || run != _run)
        co_return;
    _releasing.reset();
    rebuild();
    if (done)
        doneSaying(numberWords::fill(wording(), QStringLiteral("released"), shown));
}

void NumbersPageState::claimKept(const QString& keptId) {
    if (_claiming || !can(QStringLiteral("numbers")) || _compact)
        return;
    platform::startGuarded(this, _claimKept(keptId));
}

QCoro::Task<void> NumbersPageState::_claimKept(QString keptId) {
    const QPointer<NumbersPageState> self(this);
    // Copied out of _kept, which a load may replace while the dialog is open.
    std::optional<KeptNumber> kept;
    for (const KeptNumber& entry : _kept) {
        if (entry.id == keptId)
            kept = entry;
    }
    if (!kept)
        co_return;
    const QString& w = wording();
    const QString shown = numberWords::displayNumber(w, kept->number);
    const int run = _run;
    auto asking = confirm(
        numberWords::fill(w, QStringLiteral("claimTitle"), shown),
        numberWords::fill(w, QStringLiteral("claimBody"), numberWords::numberDate(w, kept->keepUntil)),
        numberWords::word(w, QStringLiteral("claimYes")), false);
    const bool yes = co_await std::move(asking);
    CloudSession* on = self ? session() : nullptr;
    if (!yes || !self || run != _run || _claiming || !on || !on->workspace())
        co_return;
    _claiming = keptId;
    rebuild();
    auto sending = send(claimKeptNumber(on->api(), on->workspace()->id, keptId));
    const std::optional<bool> done = co_await std::move(sending);
    if (!self || run != _run)
        co_return;
    // Cleared on failure too, so that the number can be claimed again.
    _claiming.reset();
    rebuild();
    if (done)
        doneSaying(numberWords::fill(wording(), QStringLiteral("claimed"), shown));
}

void NumbersPageState::openMessages(const QString& numberId) {
    if (!numberOf(numberId))
        return;
    _messagesFor = numberId;
    rebuild();
}

void NumbersPageState::closeMessages() {
    _messagesFor.reset();
    rebuild();
}

void NumbersPageState::openPurchaseHistory() {
    if (!_host || !manage() || !can(QStringLiteral("billing")))
        return;
    brenvik::openPurchaseHistory(_host, session(), wording());
}

// Opens the dialog for an active number of mode "platform" with no open move, and resets choice,
// error and account field so nothing carries over from the last number.
void NumbersPageState::move(const QString& numberId) {
    const PhoneNumber* number = numberOf(numberId);
    if (_moving || !manage() || !number || number->mode != u"platform" || number->status != u"active" ||
        handoverOpenFor(numberId))
        return;
    _moveFor = numberId;
    _moveHow = QStringLiteral("port");
    _moveError.reset();
    _moveSid.setText(QString());
    rebuild();
}

void NumbersPageState::chooseMoveHow(const QString& how) {
    if (!_moveFor || (how != u"port" && how != u"twilio"))
        return;
    _moveHow = how;
    _moveError.reset();
    rebuild();
}

void NumbersPageState::moveCancel() {
    _moveFor.reset();
    _moveError.reset();
    rebuild();
}

// An account SID that doesn't pass leaves the dialog open with an error. For a port the account
// stays empty.
void NumbersPageState::moveGo() {
    if (!_moveFor)
        return;
    std::optional<QString> account;
    if (_moveHow == u"twilio") {
        account = twilioAccountSid(_moveSid.text());
        if (!account) {
            _moveError = numberWords::word(wording(), QStringLiteral("sidError"));
            rebuild();
            return;
        }
    }
    // Takes the id and closes the dialog in one step, before the rebuild shows it and the request
    // starts.
    const QString numberId = *std::exchange(_moveFor, std::nullopt);
    _moveError.reset();
    rebuild();
    platform::startGuarded(this, _move(numberId, _moveHow, account));
}

QCoro::Task<void> NumbersPageState::_move(QString numberId, QString how, std::optional<QString> account) {
    const QPointer<NumbersPageState> self(this);
    CloudSession* on = session();
    const PhoneNumber* number = numberOf(numberId);
    if (_moving || !on || !on->workspace() || !number)
        co_return;
    // Kept for the snack text, as the pointer may be dead after the await.
    const QString numberText = number->number;
    const int run = _run;
    _moving = numberId;
    rebuild();
    auto sending = send(askNumberMove(on->api(), on->workspace()->id, numberId, how, account));
    const std::optional<Handover> handover = co_await std::move(sending);
    if (!self || run != _run)
        co_return;
    _moving.reset();
    // The answer is the move itself, so it goes straight into the map and no reload is needed. It
    // replaces an earlier entry for the number, such as a stopped one.
    if (handover)
        _handovers.insert(numberId, *handover);
    if (handover && handover->how == u"port")
        _portFor = numberId;
    rebuild();
    if (handover && handover->how != u"port")
        snack(numberWords::fill(wording(), QStringLiteral("askedTwilio"),
                                numberWords::displayNumber(wording(), numberText)));
}

void NumbersPageState::closePortDetails() {
    _portFor.reset();
    rebuild();
}

// Needs an open move; one that has ended has nothing left to withdraw.
void NumbersPageState::withdraw(const QString& numberId) {
    if (!manage() || !handoverOpenFor(numberId))
        return;
    platform::startGuarded(this, _withdraw(numberId));
}

QCoro::Task<void> NumbersPageState::_withdraw(QString numberId) {
    const QPointer<NumbersPageState> self(this);
    const int run = _run;
    if (!_host)
        co_return;
    auto asking = confirmWithdrawHandover(_host, session(), _handovers.value(numberId),
                                          numberWords::word(wording(), QStringLiteral("withdrawStays")));
    const bool withdrawn = co_await std::move(asking);
    // A failed withdrawal leaves the move as it was.
    if (self && withdrawn && run == _run)
        reload();
}

void NumbersPageState::doneSaying(const QString& text) {
    snack(text);
    reload();
}

// Methods can call this after any change, because viewChanged is emitted just when the new map
// differs from the last.
void NumbersPageState::rebuild() {
    QVariantMap next = buildView();
    if (next == _view)
        return;
    _view = std::move(next);
    emit viewChanged();
}

} // namespace brenvik

#include "moc_numbers_page.cpp"
