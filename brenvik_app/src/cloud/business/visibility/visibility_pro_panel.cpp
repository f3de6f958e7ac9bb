/*
 * Drives the Pro panel: it loads the tenant's Pro status, holds the search form and keeps one
 * report object per shown search. loadPro fetches the status and loadEnded stores it, fills
 * untouched form fields, then brings the reports and the poll timer in line. User requests go
 * through runAction, which lets one run at a time behind _busy, awaits a task coroutine and turns
 * its result or failure into panel state. Loads need both a session and a tenant, and a change of
 * either reloads only after begin. While a shown search is in progress, syncPoll schedules a
 * reload, whose end schedules the next.
 */
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_panel.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_log.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_report.h"
#include "brenvik_app/src/cloud/business/visibility/visibility_pro_words.h"
#include "brenvik_app/src/cloud/purchase/external_link.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_environment/api_exception.h"
#include "platform/async/clock.h"
#include "platform/async/start_guarded.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QRandomGenerator>
#include <QUrl>

#include <chrono>

namespace brenvik {

// The panel changes its state from it only while it is still shown.
struct ProActionResult {
    // Each task sets one of these four, and runAction tests them in this order. A new kind of
    // action needs both a field here and a branch there, or its success shows nothing.
    std::optional<Json> show{};
    bool cancelled = false;
    bool notified = false;
    bool paid = false;
};

namespace {

const Json& proNone() {
    // Static, so a reference bound to it in a conditional expression stays valid after the call.
    static const Json none;
    return none;
}

namespace pro_fields = platform::fields;
namespace pro_words = visibility_pro_words;

QString& proCheckoutHostSetting() {
    // One setting for the whole process: a change applies to every panel, but not to a purchase
    // already begun, which carries its own copy of the host.
    static QString host = QStringLiteral("checkout.stripe.com");
    return host;
}

// The buy action's own failure: the checkout link was missing, not the provider's, or did not open.
class ProCheckoutFailure : public platform::UserError {
public:
    // runAction catches this type and shows the panel's translated paymentFailed sentence, so this
    // English text is not what the owner reads there.
    ProCheckoutFailure()
        : platform::UserError(QStringLiteral("Payment could not be opened.")) {}
};

// Records which catch branch ran, so that the sentence can be chosen after the check that the
// panel still exists; say needs a live panel.
enum class ProFailure { none, api, checkout, other };

// A search's id as it goes into paths and comparisons; none when missing.
std::optional<QString> proSearchId(const Json& record) {
    const Json& id = pro_fields::member(record, "id");
    // Two missing ids compare equal as empty optionals, which matters to both shownSearches and
    // syncReports.
    if (id.is_null())
        return std::nullopt;
    return pro_fields::textForm(id);
}

qint64 proInteger(const Json& status, const char* key, qint64 missing) {
    const Json& value = pro_fields::member(status, key);
    // Only a JSON integer counts: 2 is taken, while 2.0, "2" or null gives the fallback.
    return value.is_number_integer() ? value.get<qint64>() : missing;
}

RequestOptions proBody(Json body) {
    RequestOptions options;
    options.body = std::move(body);
    return options;
}

QString proSearchPath(const QString& tenant, const QString& id, const char* action) {
    // The id comes from data and goes through pathSegment; the action is a literal from this file,
    // "select" or "cancel".
    return tenantPath(tenant, QStringLiteral("/visibility/pro/searches/") + pathSegment(id) + u'/' +
                                  QLatin1String(action));
}

// Parameters of these coroutines are taken by value because they must outlive the caller's frame
// while the request is awaited. The answer is the search's record, which runAction hands to
// showSearch.
QCoro::Task<ProActionResult> proStartTask(ControlApi* api, QString tenant, Json body) {
    QCoro::Task<Json> request =
        api->send(QByteArrayLiteral("POST"), tenantPath(tenant, QStringLiteral("/visibility/pro/searches")),
                  proBody(std::move(body)));
    Json answer = co_await std::move(request);
    ProActionResult result;
    result.show = std::move(answer);
    co_return result;
}

QCoro::Task<ProActionResult> proSelectTask(ControlApi* api, QString tenant, QString id, QString placeId) {
    const QString path = proSearchPath(tenant, id, "select");
    QCoro::Task<Json> request =
        api->send(QByteArrayLiteral("POST"), path, proBody(Json{{"place_id", placeId.toStdString()}}));
    Json answer = co_await std::move(request);
    ProActionResult result;
    result.show = std::move(answer);
    co_return result;
}

QCoro::Task<ProActionResult> proCancelTask(ControlApi* api, QString tenant, QString id) {
    const QString path = proSearchPath(tenant, id, "cancel");
    QCoro::Task<Json> request = api->send(QByteArrayLiteral("POST"), path, proBody(Json::object()));
    // The answer's content is not used; runAction reloads the status to learn what the cancelling
    // changed.
    co_await std::move(request);
    ProActionResult result;
    result.cancelled = true;
    co_return result;
}

QCoro::Task<ProActionResult> proNotifyTask(ControlApi* api, QString email) {
    QCoro::Task<Json> request =
        api->send(QByteArrayLiteral("POST"), QStringLiteral("/api/visibility/pro/notify"),
                  proBody(Json{{"email", email.toStdString()}}));
    co_await std::move(request);
    ProActionResult result;
    result.notified = true;
    co_return result;
}

// The link is opened even when the panel closed meanwhile: the owner asked to pay.
QCoro::Task<ProActionResult> proBuyTask(ControlApi* api, QString tenant, platform::UrlOpener opener,
                                        QString host) {
    QCoro::Task<Json> request =
        api->send(QByteArrayLiteral("POST"), tenantPath(tenant, QStringLiteral("/visibility/pro/checkout")),
                  proBody(Json::object()));
    const Json answer = co_await std::move(request);
    const Json& link = pro_fields::member(answer, "checkout_url");
    // Each refusal below is logged without the link itself and ends in the same failure, so the
    // owner sees one sentence whichever check stopped the payment.
    if (!link.is_string()) {
        noteProRefusal("the checkout answer named no link");
        throw ProCheckoutFailure();
    }
    const QString text = QString::fromStdString(link.get<std::string>());
    if (!VisibilityProPanel::isCheckoutLink(text, host)) {
        noteProRefusal("a checkout link off the provider's host was not opened");
        throw ProCheckoutFailure();
    }
    // Trimmed and parsed exactly as in isCheckoutLink, so the address opened is the one that was
    // checked. An empty opener counts as a failure to open.
    if (!opener || !opener(QUrl(text.trimmed(), QUrl::StrictMode))) {
        noteProRefusal("the browser did not open the checkout");
        throw ProCheckoutFailure();
    }
    ProActionResult result;
    // Means that the checkout was opened, not that money was received; credits change only with a
    // later status load.
    result.paid = true;
    co_return result;
}

} // namespace

QString VisibilityProPanel::checkoutHost() {
    return proCheckoutHostSetting();
}

void VisibilityProPanel::setCheckoutHost(const QString& host) {
    // Lower case matches the form in which QUrl returns a host.
    proCheckoutHostSetting() = host.trimmed().toLower();
}

// Compares scheme, host and port of the parsed link, not its text, so a host that merely begins
// with the expected name does not match. The expected host may carry a port of its own: with
// "localhost:8443" the link must name port 8443 as well.
bool VisibilityProPanel::isCheckoutLink(const QString& link, const QString& host) {
    const QUrl expected(QStringLiteral("https://") + host, QUrl::StrictMode);
    const QUrl given(link.trimmed(), QUrl::StrictMode);
    if (host.isEmpty() || !expected.isValid() || expected.host().isEmpty() || !given.isValid())
        return false;
    // A user name or password before the host can make a link read as the provider's while it is not.
    return given.scheme() == u"https" && given.userInfo().isEmpty() && !given.host().isEmpty() &&
           given.host() == expected.host() && given.port(443) == expected.port(443);
}

VisibilityProPanel::VisibilityProPanel(QObject* parent)
    : SessionView(parent) {
    // Set before the connection below is made, so the panel has a wording from the start.
    setWording(QStringLiteral("en"));
    _opener = [](const QUrl& link) {
        try {
            // The opener reports by its return value while openExternalLink throws, so a UserError
            // becomes false here. Other exceptions pass through and end in runAction's general
            // branch.
            openExternalLink(link.toString(QUrl::FullyEncoded));
            return true;
        } catch (const platform::UserError&) {
            return false;
        }
    };
    // The reports follow the panel's wording.
    connect(this, &SessionView::changed, this, [this] {
        for (VisibilityProReport* report : _reports)
            report->setWording(wording());
    });
}

VisibilityProPanel::~VisibilityProPanel() {
    // Cancels a pending poll while the timers it belongs to can still be reached.
    stopPoll();
}

void VisibilityProPanel::setTenant(const QString& tenant) {
    if (tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
    // Before begin the tenant is only stored, so the view can set tenant and session in either
    // order without starting a load.
    if (_begun)
        reload();
}

void VisibilityProPanel::sessionSet() {
    if (_begun)
        reload();
}

QString VisibilityProPanel::say(const char* name) const {
    return pro_words::word(wording(), QLatin1String(name));
}

bool VisibilityProPanel::canRequest() const {
    return session() != nullptr && !_tenant.isEmpty();
}

bool VisibilityProPanel::comingSoon() const {
    return _status && pro_fields::member(*_status, "status") == Json("coming_soon");
}

QString VisibilityProPanel::noticeEmail() const {
    if (!comingSoon())
        return {};
    const Json& email = pro_fields::member(*_status, "email");
    return email.is_string() ? QString::fromStdString(email.get<std::string>()) : QString();
}

QString VisibilityProPanel::thanksText() const {
    const QString email = noticeEmail();
    // Needs both the confirmed request and an address in the current status, so the thanks
    // disappear if a later status no longer has one.
    return _notified && !email.isEmpty() ? pro_words::thanksText(wording(), email) : QString();
}

QVariantList VisibilityProPanel::features() const {
    static const char* const kinds[][3] = {{"places", "featurePlaces", "featurePlacesSub"},
                                           {"ranking", "featureRanking", "featureRankingSub"},
                                           {"ai", "featureAi", "featureAiSub"}};
    // Without a status all three tiles are still listed, each marked as not available yet.
    const Json& parts = _status ? pro_fields::member(*_status, "parts") : proNone();
    QVariantList tiles;
    for (const auto& kind : kinds) {
        // Only a JSON true includes a part; 1 or "true" does not.
        const bool included = pro_fields::member(parts, kind[0]) == Json(true);
        tiles << QVariantMap{{QStringLiteral("key"), QLatin1String(kind[0])},
                             {QStringLiteral("title"), say(kind[1])},
                             {QStringLiteral("subtitle"), included ? say(kind[2]) : say("notAvailableYet")},
                             {QStringLiteral("included"), included}};
    }
    return tiles;
}

qint64 VisibilityProPanel::totalCredits() const {
    if (!_status)
        return 0;
    // With 2 paid and 1 free credit this gives 3; a missing count adds 0.
    return proInteger(*_status, "paid_credits", 0) + proInteger(*_status, "free_credits", 0);
}

QString VisibilityProPanel::creditsText() const {
    return pro_words::creditsText(wording(), totalCredits(),
                                  _status ? proInteger(*_status, "free_credits", 0) : 0);
}

QString VisibilityProPanel::freeMonthlyText() const {
    // A missing figure counts as 1, whereas an explicit 0 or less hides the line altogether.
    const qint64 monthly = _status ? proInteger(*_status, "free_monthly", 1) : 1;
    if (monthly <= 0)
        return {};
    return pro_words::message(wording(), QStringLiteral("freeProSearches"), {{QStringLiteral("n"), monthly}});
}

bool VisibilityProPanel::checkoutEnabled() const {
    return _status && pro_fields::member(*_status, "checkout_enabled") == Json(true);
}

QString VisibilityProPanel::buyLabel() const {
    const Json& price = _status ? pro_fields::member(*_status, "pack_price_pence") : proNone();
    // Until a status with these fields arrives, the label offers 3 searches for 499 pence. The
    // price may be fractional, the pack size must be an integer.
    return pro_words::buyText(wording(), _status ? proInteger(*_status, "pack_size", 3) : 3,
                              price.is_number() ? price.get<double>() : 499.0);
}

QString VisibilityProPanel::buySoonText() const {
    return totalCredits() < 1 ? say("buySoonNone") : say("buySoonMore");
}

QString VisibilityProPanel::startLabel() const {
    return pro_words::startText(wording(), _name);
}

QString VisibilityProPanel::loadError() const {
    if (!_loadError)
        return {};
    // An empty stored error means a failure without a sentence of its own, as loadPro records for
    // anything but an ApiException.
    return _loadError->isEmpty() ? say("loadFailed") : *_loadError;
}

QList<QObject*> VisibilityProPanel::reports() const {
    return QList<QObject*>(_reports.begin(), _reports.end());
}

QVariantMap VisibilityProPanel::words() const {
    return pro_words::words(wording());
}

// Puts the record from the latest start or place selection first, then the history without that
// same search. With current 7 and history 9, 7, 5 the result is 7, 9, 5. The current record hides
// the history's version of it, so reload must drop _current before newer states can show.
std::vector<Json> VisibilityProPanel::shownSearches() const {
    std::vector<Json> shown;
    const std::optional<QString> currentId = _current ? proSearchId(*_current) : std::nullopt;
    if (_current)
        shown.push_back(*_current);
    if (!_status)
        return shown;
    const Json& history = pro_fields::member(*_status, "history");
    if (!history.is_array())
        return shown;
    for (const Json& record : history) {
        // With no current id, a history record that has no id equals it and is left out as well.
        if (record.is_object() && proSearchId(record) != currentId)
            shown.push_back(record);
    }
    return shown;
}

void VisibilityProPanel::useTimers(platform::ClockTimers& timers) {
    // The pending timer must be cancelled through the timers that issued it, so this comes before
    // the switch. Polling resumes at the next load or action end.
    stopPoll();
    _timers = &timers;
}

void VisibilityProPanel::setUrlOpener(platform::UrlOpener opener) {
    _opener = std::move(opener);
    // Existing reports hold their own opener and have to be given the new one; later reports get
    // it in syncReports.
    for (VisibilityProReport* report : _reports)
        report->setUrlOpener(_opener);
}

platform::ClockTimers& VisibilityProPanel::timers() {
    if (_timers)
        return *_timers;
    // Created only when first needed, so a panel given timers by useTimers beforehand makes none
    // of its own.
    if (!_ownTimers)
        _ownTimers = std::make_unique<platform::ClockTimers>(platform::systemClock(), this);
    return *_ownTimers;
}

qint64 VisibilityProPanel::requestMicros() const {
    // A set clock has millisecond steps, so its values end in three zeros; the system clock is
    // read in microseconds.
    if (_clock)
        return _clock->nowMs() * 1000;
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void VisibilityProPanel::begin() {
    if (_begun)
        return;
    _begun = true;
    loadPro();
}

void VisibilityProPanel::reload() {
    // Dropped so that the history decides what is shown again. Reports are then matched against
    // the status still held, and once more when the new one arrives.
    _current.reset();
    loadPro();
    syncReports();
    emit changed();
}

void VisibilityProPanel::loadPro() {
    if (!canRequest())
        return;
    ++_loadsStarted;
    // Each load takes the next number. If load 2 ends before load 1, load 2 is shown, and load 1
    // then finds 1 != 2 in loadEnded and is dropped.
    const int generation = ++_loadGeneration;
    // The lambda captures nothing and receives everything as parameters: those are copied into the
    // coroutine's frame, while captures would go away with the temporary lambda at the first
    // suspension.
    platform::startGuarded(this,
                           [](QPointer<VisibilityProPanel> self, QPointer<CloudSession> session,
                              QString tenant, int ticket) -> QCoro::Task<void> {
                               std::optional<Json> status;
                               std::optional<QString> error;
                               try {
                                   QCoro::Task<Json> request = session->api().send(
                                       QByteArrayLiteral("GET"),
                                       tenantPath(tenant, QStringLiteral("/visibility/pro")));
                                   status = co_await std::move(request);
                               } catch (const ApiException& failure) {
                                   noteProFailure("the Pro status load", failure.status());
                                   error = failure.message();
                               } catch (...) {
                                   noteProFailure("the Pro status load", 0);
                                   error = QString();
                               }
                               // The panel may have been destroyed during the wait, so no member
                               // may be touched before this check.
                               if (!self)
                                   co_return;
                               self->loadEnded(ticket, std::move(status), std::move(error));
                           }(this, session(), _tenant, generation));
}

void VisibilityProPanel::loadEnded(int generation, std::optional<Json> status, std::optional<QString> error) {
    ++_loadsEnded;
    // Only the newest load is shown; an older one that ends later changes nothing.
    if (generation != _loadGeneration) {
        emit changed();
        return;
    }
    if (status) {
        // An answer that is not an object becomes an empty one, so the getters fall back to their
        // defaults and no error is shown.
        if (!status->is_object())
            status = Json::object();
        fillFromProfile(*status);
        _status = std::move(status);
        _loadError.reset();
    } else {
        // The previous status is kept, but while an error is set syncReports shows no searches and
        // syncPoll starts no timer. The next successful load clears it.
        _loadError = error.value_or(QString());
    }
    syncReports();
    syncPoll();
    emit changed();
}

void VisibilityProPanel::fillFromProfile(const Json& status) {
    const Json& profile = pro_fields::member(status, "profile");
    if (!profile.is_object())
        return;
    // Only fields the owner has not touched since the panel opened: a field they emptied stays empty.
    const auto fill = [&profile](QString& field, bool touched, const char* key) {
        // The empty check also keeps a value filled by an earlier load, so later polls do not
        // replace it.
        if (!touched && field.isEmpty())
            field = pro_fields::textForm(pro_fields::member(profile, key)).left(kLongestField);
    };
    fill(_name, _nameTouched, "name");
    fill(_area, _areaTouched, "area");
    fill(_cuisine, _cuisineTouched, "cuisine");
}

void VisibilityProPanel::editName(const QString& text) {
    // Marked before the comparison, so an edit that leaves the same text still stops the profile
    // from filling this field later.
    _nameTouched = true;
    // Compared after cutting to the longest length, so excess typing changes nothing and sends no
    // signal back to the view.
    if (text.left(kLongestField) == _name)
        return;
    _name = text.left(kLongestField);
    emit changed();
}

void VisibilityProPanel::editArea(const QString& text) {
    _areaTouched = true;
    if (text.left(kLongestField) == _area)
        return;
    _area = text.left(kLongestField);
    emit changed();
}

void VisibilityProPanel::editCuisine(const QString& text) {
    _cuisineTouched = true;
    if (text.left(kLongestField) == _cuisine)
        return;
    _cuisine = text.left(kLongestField);
    emit changed();
}

// Checks all three fields before answering, so every missing one is marked at once. It signals on
// success too, which clears old errors from the view; a field of spaces only counts as empty.
bool VisibilityProPanel::validate() {
    const auto check = [this](const QString& value, const char* label) {
        return pro_fields::trimmed(value).isEmpty() ? pro_words::enterText(wording(), say(label)) : QString();
    };
    _nameError = check(_name, "labelName");
    _areaError = check(_area, "labelArea");
    _cuisineError = check(_cuisine, "labelCuisine");
    emit changed();
    return _nameError.isEmpty() && _areaError.isEmpty() && _cuisineError.isEmpty();
}

void VisibilityProPanel::start() {
    // Busy is tested first, so pressing start during another action leaves the field errors as
    // they are.
    if (_busy || !validate())
        return;
    // Gives a number from 0 up to, but not including, the bound, which must fit in 32 bits because
    // of the cast.
    const qint64 key = QRandomGenerator::system()->bounded(quint32(kRequestKeyBound));
    const Json body{
        {"name", pro_fields::trimmed(_name).toStdString()},
        {"area", pro_fields::trimmed(_area).toStdString()},
        {"cuisine", pro_fields::trimmed(_cuisine).toStdString()},
        {"request_key", (QString::number(requestMicros()) + u'-' + QString::number(key)).toStdString()}};
    runAction([body](ControlApi* api, QString tenant) { return proStartTask(api, std::move(tenant), body); });
}

void VisibilityProPanel::selectPlace(const QString& searchId, const QString& placeId) {
    runAction([searchId, placeId](ControlApi* api, QString tenant) {
        return proSelectTask(api, std::move(tenant), searchId, placeId);
    });
}

void VisibilityProPanel::cancelSearch(const QString& searchId) {
    runAction([searchId](ControlApi* api, QString tenant) {
        return proCancelTask(api, std::move(tenant), searchId);
    });
}

void VisibilityProPanel::notifyWhenReady() {
    const QString email = noticeEmail();
    // Outside the coming-soon state, or when the status has no address, nothing is sent.
    if (email.isEmpty())
        return;
    runAction([email](ControlApi* api, QString) { return proNotifyTask(api, email); });
}

void VisibilityProPanel::buy() {
    // Opener and host are copied at the press, because the task may still need them after the
    // panel is gone.
    runAction([opener = _opener, host = checkoutHost()](ControlApi* api, QString tenant) {
        return proBuyTask(api, std::move(tenant), opener, host);
    });
}

void VisibilityProPanel::runAction(Action action) {
    // A second request during a running one is dropped silently, not queued.
    if (_busy || !canRequest())
        return;
    // Set and signalled before the coroutine starts, so the view can react and a second press
    // finds it set.
    _busy = true;
    _message.clear();
    emit changed();
    platform::startGuarded(this,
                           [](QPointer<VisibilityProPanel> self, QPointer<CloudSession> session,
                              QString tenant, Action act) -> QCoro::Task<void> {
                               ProFailure failure = ProFailure::none;
                               QString sentence;
                               ProActionResult result;
                               try {
                                   QCoro::Task<ProActionResult> task = act(&session->api(), tenant);
                                   result = co_await std::move(task);
                               } catch (const ApiException& error) {
                                   noteProFailure("a Pro request", error.status());
                                   failure = ProFailure::api;
                                   sentence = error.message();
                               } catch (const ProCheckoutFailure&) {
                                   failure = ProFailure::checkout;
                               } catch (...) {
                                   noteProFailure("a Pro request", 0);
                                   failure = ProFailure::other;
                               }
                               if (!self)
                                   co_return;
                               // Released on success and failure alike, before the signals below,
                               // so listeners see the panel free again.
                               self->_busy = false;
                               if (failure == ProFailure::api)
                                   self->_message = sentence;
                               else if (failure == ProFailure::checkout)
                                   self->_message = self->say("paymentFailed");
                               else if (failure == ProFailure::other)
                                   self->_message = self->say("requestFailed");
                               else if (result.show)
                                   self->showSearch(std::move(*result.show));
                               else if (result.cancelled) {
                                   // Goes before the message, which the final signal then
                                   // announces along with the reload's changes.
                                   self->reload();
                                   self->_message = self->say("creditBack");
                               } else if (result.notified)
                                   self->_notified = true;
                               else if (result.paid)
                                   self->_message = self->say("afterPaying");
                               // Needed on every outcome, because a poll that fell due during the
                               // action was skipped and left no timer behind.
                               self->syncPoll();
                               emit self->changed();
                           }(this, session(), _tenant, std::move(action)));
}

void VisibilityProPanel::showSearch(Json record) {
    // Anything but an object becomes an empty record, which has no id and still takes the first
    // place.
    _current = record.is_object() ? std::move(record) : Json::object();
    loadPro();
    syncReports();
}

// Matches reports to the shown searches by id: it reuses those that still apply, creates missing
// ones and drops the rest. After a load error or in the coming-soon state the list is empty, so
// all reports go.
void VisibilityProPanel::syncReports() {
    std::vector<Json> shown;
    if (_status && !_loadError && !comingSoon())
        shown = shownSearches();
    std::vector<VisibilityProReport*> kept;
    kept.reserve(shown.size());
    std::vector<VisibilityProReport*> spare = _reports;
    for (const Json& record : shown) {
        // A search keeps its report from one load to the next, so a poll updates it in place.
        const std::optional<QString> id = proSearchId(record);
        VisibilityProReport* report = nullptr;
        for (auto candidate = spare.begin(); candidate != spare.end(); ++candidate) {
            if (proSearchId((*candidate)->record()) == id) {
                report = *candidate;
                // Taken out of the spare list so that a second record with the same id cannot
                // claim the same report. What remains at the end belongs to no shown search.
                spare.erase(candidate);
                break;
            }
        }
        if (!report) {
            report = new VisibilityProReport(this);
            report->setUrlOpener(_opener);
        }
        report->setWording(wording());
        report->setRecord(record);
        const QString searchId = id.value_or(QString());
        QPointer<VisibilityProPanel> self(this);
        // Set anew on each pass with the id copied in, so the handler does not depend on the
        // record, which is local to this call.
        report->onSelect = [self, searchId](QString placeId) {
            if (self)
                self->selectPlace(searchId, placeId);
        };
        report->onCancel = [self, searchId] {
            if (self)
                self->cancelSearch(searchId);
        };
        kept.push_back(report);
    }
    // Compares pointers and their order. A poll that only changes a record's content keeps the
    // list equal, so the view does not rebuild it.
    const bool same = kept == _reports;
    _reports = std::move(kept);
    // Deletion waits for the event loop, so the view hears of the new list before the dropped
    // objects vanish.
    for (VisibilityProReport* report : spare)
        report->deleteLater();
    if (!same)
        emit reportsChanged();
}

void VisibilityProPanel::syncPoll() {
    // At most one timer is pending. This is called after each shown load and each action, and does
    // nothing if a poll is already due.
    if (_pollTimer || !_status || _loadError || comingSoon())
        return;
    bool inProgress = false;
    for (const Json& record : shownSearches()) {
        const Json& state = pro_fields::member(record, "state");
        // Only these two states keep the poll going; once no shown search has either, no further
        // timer is started.
        inProgress = inProgress || state == Json("lookup") || state == Json("running");
    }
    if (!inProgress)
        return;
    QPointer<VisibilityProPanel> self(this);
    _pollTimer = timers().start(kPollInterval, [self] {
        if (!self)
            return;
        // Cleared first, since syncPoll starts nothing while a timer is held. The load begun by
        // reload then calls syncPoll when it ends, which keeps the chain going.
        self->_pollTimer.reset();
        // A poll due during an action is skipped; the action's end starts the next one.
        if (self->_busy) {
            emit self->changed();
            return;
        }
        self->reload();
    });
}

void VisibilityProPanel::stopPoll() {
    if (_pollTimer)
        timers().cancel(*_pollTimer);
    // Cleared after cancelling so that a later syncPoll can start a fresh timer.
    _pollTimer.reset();
}

} // namespace brenvik

#include "moc_visibility_pro_panel.cpp"
