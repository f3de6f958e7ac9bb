/*
 * Drives a till page that loads a business's stamp cards, looks up a scanned customer, gathers a
 * sale and keeps the receipt that comes back. The inputs may arrive in any order; openOnce starts
 * the first load when both the calls and a tenant are there. Getters work out their rows from the
 * stored JSON at each read, and the single changed signal tells QML to read them again. _scan
 * clears the sale in progress for a new customer, and _confirm swaps that customer for a receipt.
 * The page may be destroyed during a request, so the coroutines test a QPointer before touching
 * members again.
 */
#include "brenvik_app/src/rewards/business_rewards_page.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/money.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/dishes/dish_choice.h"
#include "brenvik_app/src/dishes/dish_picker_labels.h"
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/rewards/reward_picker_words.h"
#include "brenvik_app/src/rewards/reward_qr_camera.h"
#include "brenvik_app/src/rewards/rewards_api.h"
#include "brenvik_app/src/rewards/rewards_till_words.h"
#include "brenvik_app/src/rewards/stamp_rule_editor.h"
#include "brenvik_app/src/views/word_twins.h"
#include "brenvik_app/src/workspace.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcRewardsTill, "brenvik.rewards")

constexpr int kTillMostOfADish = 1000;

// A missing key, a value of another type and a non-object all give an empty string, so callers
// cannot tell an absent text from an empty one.
QString tillText(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return QString();
    return QString::fromStdString(object[key].get<std::string>());
}

// Anything that is not a number counts as 0, so a card without "rewards_ready" has none ready.
qint64 tillWhole(const Json& object, const char* key) {
    if (!object.is_object() || !object.contains(key))
        return 0;
    const Json& value = object[key];
    if (value.is_number_integer())
        return value.get<qint64>();
    // The cast drops the fraction toward zero: 12.9 becomes 12.
    if (value.is_number_float())
        return static_cast<qint64>(value.get<double>());
    return 0;
}

// The typed total as whole pence, or nothing (letters, decimals, empty).
std::optional<qint64> tillPence(const QString& text) {
    // toLongLong sets the flag only if the whole text parses: " 1250 " gives 1250, while "12.50"
    // and "" give nothing. Without the flag a bad text would look like a real 0.
    bool whole = false;
    const qint64 pence = text.trimmed().toLongLong(&whole);
    return whole ? std::optional<qint64>(pence) : std::nullopt;
}

} // namespace

// The lambdas hold the api by reference, so it must outlive the returned calls; setApi keeps it in
// _api for that reason.
TillCalls TillCalls::over(RewardsApi& api) {
    TillCalls calls;
    calls.stampCards = [&api](QString tenant) { return api.stampCards(std::move(tenant)); };
    calls.scan = [&api](QString tenant, QString code) {
        return api.scan(std::move(tenant), std::move(code));
    };
    calls.recordSale = [&api](QString tenant, Json sale) {
        return api.recordSale(std::move(tenant), std::move(sale));
    };
    return calls;
}

QString scannerPrefKey(const QString& tenant) {
    return QStringLiteral("brenvik.rewards.scanner.") + tenant;
}

// An empty string passes both tests here, so _scan drops empty codes before it asks. The format
// category also catches invisible characters such as direction marks, which a cashier could not
// see in the field.
std::optional<QString> refusedTillCode(const QString& trimmed, const QString& wording) {
    const bool control = std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    // A code of exactly kRewardCodeLimit is accepted. The size counts UTF-16 units, so a character
    // outside the basic plane counts as two.
    if (trimmed.size() > kRewardCodeLimit || control)
        return tillWord(QStringLiteral("badCode"), wording);
    return std::nullopt;
}

BusinessRewardsPageState::BusinessRewardsPageState(QObject* parent)
    : QObject(parent) {}

BusinessRewardsPageState::~BusinessRewardsPageState() = default;

void BusinessRewardsPageState::setCalls(TillCalls calls) {
    // Calls are fixed once the first load has started. Until then a later set replaces an earlier
    // one.
    if (_opened)
        return;
    _calls = std::move(calls);
    openOnce();
}

void BusinessRewardsPageState::setApi(std::shared_ptr<RewardsApi> api) {
    if (_opened || !api)
        return;
    _api = std::move(api);
    // Built from the stored _api, not from the moved-from argument, because the calls refer to
    // that object for as long as they are used.
    _calls = TillCalls::over(*_api);
    openOnce();
}

void BusinessRewardsPageState::setSessionObject(QObject* session) {
    if (_opened || session == _session)
        return;
    // A wrong object is logged and not stored, so a proper session can still be set afterwards.
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (!cloud) {
        qCWarning(lcRewardsTill) << "The rewards page needs a cloud session";
        return;
    }
    _session = session;
    // The page runs on the session's business unless the opener named one; its grants decide what shows.
    if (const std::optional<Workspace>& workspace = cloud->workspace()) {
        if (_tenant.isEmpty())
            _tenant = workspace->id;
        // Grants are taken only when the workspace is the page's own tenant. If the opener named
        // another business, the flags keep the values they had.
        if (workspace->id == _tenant) {
            _canManageCards = workspace->can(QStringLiteral("payments"));
            _canSeeCustomers = workspace->can(QStringLiteral("contacts"));
        }
    }
    emit changed();
    // This comes last because setApi may start the load at once, and openOnce needs the tenant
    // filled in above. With no tenant yet, the load waits for setTenant.
    setApi(std::make_shared<RewardsApi>(cloud->api()));
}

void BusinessRewardsPageState::setStore(std::shared_ptr<KeyValueStore> store) {
    _store = std::move(store);
}

// The pointer is not owned: the caller keeps the camera alive while the page may scan. Null goes
// back to the page's own camera.
void BusinessRewardsPageState::setCamera(RewardQrCamera* camera) {
    _cameraGiven = camera;
}

void BusinessRewardsPageState::setCameraFrames(std::unique_ptr<platform::CameraFrames> frames) {
    // This replaces any camera the page already owns, but one given through setCamera still wins
    // in liveCamera.
    auto live = std::make_unique<LiveRewardQrCamera>(std::move(frames));
    live->setWording(_wording);
    _cameraOwned = std::move(live);
    emit changed();
}

void BusinessRewardsPageState::setTenant(const QString& tenant) {
    // The tenant cannot change after opening, since the loaded cards, the customer and the scanner
    // preference all belong to it.
    if (_opened || tenant == _tenant)
        return;
    _tenant = tenant;
    emit changed();
    openOnce();
}

void BusinessRewardsPageState::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The cast gives null while no camera has been made; liveCamera hands over the current wording
    // when it makes one.
    if (auto* live = qobject_cast<LiveRewardQrCamera*>(_cameraOwned.get()))
        live->setWording(wording);
    emit changed();
}

void BusinessRewardsPageState::setCanManageCards(bool can) {
    if (can == _canManageCards)
        return;
    _canManageCards = can;
    emit changed();
}

void BusinessRewardsPageState::setCanSeeCustomers(bool can) {
    if (can == _canSeeCustomers)
        return;
    _canSeeCustomers = can;
    emit changed();
}

void BusinessRewardsPageState::setOpenSetup(bool open) {
    if (open == _openSetup)
        return;
    _openSetup = open;
    emit changed();
}

void BusinessRewardsPageState::openOnce() {
    if (_opened || !_calls.stampCards || _tenant.isEmpty())
        return;
    // Set before the load starts, so that a setter called meanwhile cannot start a second first
    // load. Later loads come from retry and from a saved editor, which call _load directly.
    _opened = true;
    platform::startGuarded(this, _load());
}

QString BusinessRewardsPageState::availability() const {
    if (!_answer)
        return QString();
    // A flag of another type, such as 1 or "true", also reads as "unknown" and is not taken for on
    // or off.
    if (!_answer->contains("enabled") || !(*_answer)["enabled"].is_boolean())
        return QStringLiteral("unknown");
    return (*_answer)["enabled"].get<bool>() ? QStringLiteral("on") : QStringLiteral("off");
}

bool BusinessRewardsPageState::setupOpen() const {
    return _openSetup || !_canManageCards;
}

QString BusinessRewardsPageState::say(const QString& name) const {
    return tillWord(name, _wording);
}

QVariantList BusinessRewardsPageState::cardRows() const {
    QVariantList rows;
    if (!_answer)
        return rows;
    for (const Json& card : jsonMaps((*_answer)["cards"])) {
        // Only a JSON true counts as active: a missing flag, null or 1 gives the paused wording.
        const Json active = card.value("active", Json());
        const QString every = isolatedNumber(_wording, tillWhole(card, "every_items"));
        rows.append(QVariantMap{
            {QStringLiteral("id"), tillText(card, "id")},
            {QStringLiteral("name"), tillText(card, "name")},
            {QStringLiteral("line"),
             say(QStringLiteral("buy")).replace(QStringLiteral("{n}"), every) +
                 say(active == Json(true) ? QStringLiteral("active") : QStringLiteral("paused"))}});
    }
    return rows;
}

QVariantList BusinessRewardsPageState::places() const {
    QVariantList rows;
    if (!_answer)
        return rows;
    for (const Json& place : jsonMaps((*_answer)["places"]))
        rows.append(QVariantMap{{QStringLiteral("id"), tillText(place, "id")},
                                {QStringLiteral("name"), tillText(place, "name")}});
    return rows;
}

// The first place is a fallback that is worked out at each read and not stored, so until someone
// chooses, it follows the order of the latest answer. Empty when there are no places.
QString BusinessRewardsPageState::placeId() const {
    if (_place)
        return *_place;
    const QVariantList all = places();
    return all.isEmpty() ? QString() : all.first().toMap().value(QStringLiteral("id")).toString();
}

// The pointer leads into _answer and dangles once a load replaces it, so use it at once and never
// keep it across an await. Null when no place has the current id.
const Json* BusinessRewardsPageState::chosenPlace() const {
    if (!_answer || !_answer->contains("places") || !(*_answer)["places"].is_array())
        return nullptr;
    const QString id = placeId();
    for (const Json& place : (*_answer)["places"]) {
        if (place.is_object() && tillText(place, "id") == id)
            return &place;
    }
    return nullptr;
}

QString BusinessRewardsPageState::firstName() const {
    return _customer ? tillText(*_customer, "first_name") : QString();
}

QVariantList BusinessRewardsPageState::customerCards() const {
    QVariantList rows;
    if (!_customer)
        return rows;
    for (const Json& card : jsonMaps((*_customer)["cards"])) {
        QString line = say(QStringLiteral("stamps"));
        line.replace(QStringLiteral("{s}"), isolatedNumber(_wording, tillWhole(card, "stamps")))
            .replace(QStringLiteral("{r}"), isolatedNumber(_wording, tillWhole(card, "rewards_ready")));
        rows.append(
            QVariantMap{{QStringLiteral("name"), tillText(card, "name")}, {QStringLiteral("line"), line}});
    }
    return rows;
}

QVariantList BusinessRewardsPageState::placeDishes() const {
    QVariantList rows;
    if (const Json* place = chosenPlace()) {
        for (const Json& dish : jsonMaps((*place)["items"])) {
            QVariantMap choice = DishChoice::fromRow(dish).toVariant();
            // insert replaces an existing key, so the id and name are the row's own text whatever
            // DishChoice put there.
            choice.insert(QStringLiteral("id"), tillText(dish, "id"));
            choice.insert(QStringLiteral("name"), tillText(dish, "name"));
            rows.append(choice);
        }
    }
    return rows;
}

QVariantMap BusinessRewardsPageState::pickerLabels() const {
    return RewardPickerWords::dishPickerLabels(_wording).toVariant(say(QStringLiteral("purchased")));
}

// Walks the place's dishes and looks up each quantity, which gives menu order. A quantity for a
// dish that this place does not list gets no row here.
QVariantList BusinessRewardsPageState::dishRows() const {
    QVariantList rows;
    for (const QVariant& dish : placeDishes()) {
        const QVariantMap choice = dish.toMap();
        const int qty = quantityOf(choice.value(QStringLiteral("id")).toString());
        if (qty < 1)
            continue;
        QVariantMap row{{QStringLiteral("id"), choice.value(QStringLiteral("id"))},
                        {QStringLiteral("name"), choice.value(QStringLiteral("name"))}};
        row.insert(QStringLiteral("qty"), qty);
        row.insert(QStringLiteral("qtyText"), isolatedNumber(_wording, qty));
        rows.append(row);
    }
    return rows;
}

// Entries at 0 stay in _quantities to hold their position, so they have to be skipped here.
QStringList BusinessRewardsPageState::chosenDishes() const {
    QStringList ids;
    for (const auto& [id, qty] : _quantities) {
        if (qty > 0)
            ids << id;
    }
    return ids;
}

QVariantList BusinessRewardsPageState::redeemChoices() const {
    QVariantList rows{QVariantMap{{QStringLiteral("value"), QString()},
                                  {QStringLiteral("label"), say(QStringLiteral("noRedeem"))}}};
    if (!_customer)
        return rows;
    const QString place = placeId();
    for (const Json& card : jsonMaps((*_customer)["cards"])) {
        // A card is offered only at its own place and with at least one reward ready. This is why
        // choosePlace drops the chosen redemption.
        if (tillText(card, "place_id") != place || tillWhole(card, "rewards_ready") < 1)
            continue;
        const QString reward = tillText(card, "reward_name");
        // The value is the "card_id" that saleBody sends back as "redeem_card_id". A reward
        // without a name shows the card's name instead.
        rows.append(
            QVariantMap{{QStringLiteral("value"), tillText(card, "card_id")},
                        {QStringLiteral("label"), reward.isEmpty() ? tillText(card, "name") : reward}});
    }
    return rows;
}

int BusinessRewardsPageState::quantityOf(const QString& dishId) const {
    for (const auto& [id, qty] : _quantities) {
        if (id == dishId)
            return qty;
    }
    return 0;
}

// Does not look at _busy; the controls that call it do. An entry that falls to 0 is kept, so with
// A 1 and B 2, taking A away and adding it again leaves A first.
void BusinessRewardsPageState::setQuantity(const QString& dishId, int qty) {
    // Adding one at 1000 leaves 1000, and nothing goes below 0.
    qty = std::clamp(qty, 0, kTillMostOfADish);
    for (auto& entry : _quantities) {
        if (entry.first == dishId) {
            entry.second = qty;
            emit changed();
            return;
        }
    }
    _quantities.emplace_back(dishId, qty);
    emit changed();
}

void BusinessRewardsPageState::setCodeText(const QString& text) {
    // Returning on an equal text stops a two-way binding with the field from signalling in
    // circles.
    if (text == _code)
        return;
    _code = text;
    emit changed();
}

void BusinessRewardsPageState::setReference(const QString& text) {
    if (text == _reference)
        return;
    _reference = text;
    emit changed();
}

void BusinessRewardsPageState::setTotal(const QString& text) {
    if (text == _total)
        return;
    _total = text;
    emit changed();
}

void BusinessRewardsPageState::setPaid(bool paid) {
    // The switch holds still while a request is out, so it keeps showing what was sent.
    if (_busy || paid == _paid)
        return;
    _paid = paid;
    emit changed();
}

QString BusinessRewardsPageState::receiptTitle() const {
    if (!_receipt)
        return QString();
    // The empty receipt that _confirm stores when the answer has none reads as unpaid here.
    const bool paid = _receipt->value("paid", Json()) == Json(true);
    return say(QStringLiteral("receipt")) +
           say(paid ? QStringLiteral("receiptPaid") : QStringLiteral("receiptUnpaid"));
}

QString BusinessRewardsPageState::receiptAmount() const {
    if (!_receipt)
        return QString();
    // The total is in pence and formatted as pounds first; the digits are converted afterwards for
    // any wording other than "en".
    const QString amount = moneyExact(tillWhole(*_receipt, "total_pence"), QStringLiteral("gbp"));
    return _wording == u"en" ? amount : persianDigits(amount);
}

QStringList BusinessRewardsPageState::receiptFreeItems() const {
    QStringList lines;
    if (!_receipt)
        return lines;
    for (const Json& item : jsonMaps((*_receipt)["free_items"])) {
        const QString name = tillText(item, "name");
        // The dish's name is kept as written: only the wording's own digits are converted.
        lines << (name.isEmpty() ? say(QStringLiteral("removedDish")) : name) + say(QStringLiteral("free"));
    }
    return lines;
}

// Null until the page makes its own camera. One given through setCamera is not shown through this
// property.
QObject* BusinessRewardsPageState::cameraObject() const {
    return _cameraOwned.get();
}

QVariantMap BusinessRewardsPageState::words() const {
    return tillWords(_wording);
}

RewardQrCamera& BusinessRewardsPageState::liveCamera() {
    if (_cameraGiven)
        return *_cameraGiven;
    if (!_cameraOwned) {
        auto live = std::make_unique<LiveRewardQrCamera>();
        live->setWording(_wording);
        _cameraOwned = std::move(live);
        emit changed();
    }
    // The cast holds because _cameraOwned is filled only here and in setCameraFrames, both times
    // with a LiveRewardQrCamera. Storing another type there would break it.
    return *static_cast<LiveRewardQrCamera*>(_cameraOwned.get());
}

void BusinessRewardsPageState::retry() {
    // Works only while nothing has loaded and an error is shown. The error stays during the new
    // load, so a second press starts another one, and the count in _load picks the latest.
    if (retryShown())
        platform::startGuarded(this, _load());
}

void BusinessRewardsPageState::submitCode() {
    // _scan takes the code by value, which matters because it clears _code before sending.
    platform::startGuarded(this, _scan(_code));
}

void BusinessRewardsPageState::useCamera() {
    if (!_busy)
        platform::startGuarded(this, _camera());
}

void BusinessRewardsPageState::chooseScanner(const QString& kind) {
    // Other kinds are ignored, so what gets stored is one of these two words.
    if (kind == u"keyboard" || kind == u"camera")
        platform::startGuarded(this, _setup(kind));
}

void BusinessRewardsPageState::showSetup() {
    if (!_scanner)
        return;
    // Only the value in memory is cleared. The stored preference stays, and the next load that
    // reads it brings the scanner back.
    _scanner.reset();
    emit changed();
}

void BusinessRewardsPageState::choosePlace(const QString& id) {
    // Compared with placeId, so choosing the first place while it is already the fallback keeps
    // the sale as it is.
    if (_busy || id == placeId())
        return;
    _place = id;
    // Dish and card ids belong to the place being left; kept, they would be sent with the new
    // place's id.
    _quantities.clear();
    _redeem.reset();
    emit changed();
}

void BusinessRewardsPageState::chooseDishes(const QStringList& ids) {
    if (_busy)
        return;
    // Dishes that stay selected keep their quantity. With A 3 and B 1, selecting A and C gives A 3
    // and C 1.
    std::erase_if(_quantities, [&](const auto& entry) { return !ids.contains(entry.first); });
    for (const QString& id : ids) {
        if (quantityOf(id) < 1)
            setQuantity(id, 1);
    }
    // Needed for a selection that only removes dishes, since erasing does not signal by itself.
    emit changed();
}

void BusinessRewardsPageState::addOne(const QString& dishId) {
    if (!_busy)
        setQuantity(dishId, quantityOf(dishId) + 1);
}

void BusinessRewardsPageState::takeOne(const QString& dishId) {
    // The test for more than 0 also keeps an unknown dish from being added as an entry of 0.
    if (!_busy && quantityOf(dishId) > 0)
        setQuantity(dishId, quantityOf(dishId) - 1);
}

void BusinessRewardsPageState::chooseRedeem(const QString& cardId) {
    if (_busy)
        return;
    _redeem = cardId.isEmpty() ? std::nullopt : std::optional<QString>(cardId);
    emit changed();
}

void BusinessRewardsPageState::confirm() {
    platform::startGuarded(this, _confirm());
}

QObject* BusinessRewardsPageState::editorFor(const QString& cardId) {
    // A page set up through setCalls alone has no _api, so it has no editor either. The cards and
    // places come from the last answer, so one must have loaded.
    if (!_api || !_answer)
        return nullptr;
    // Stays empty for an empty cardId, which opens the editor on a new card.
    std::optional<Json> card;
    for (const Json& each : jsonMaps((*_answer)["cards"])) {
        if (!cardId.isEmpty() && tillText(each, "id") == cardId)
            card = each;
    }
    Json places = Json::array();
    for (const Json& place : jsonMaps((*_answer)["places"]))
        places.push_back(place);
    // Kept by the page: the editor page may close before its last answer arrives.
    auto* editor = new StampRuleEditorState(this);
    editor->setWording(_wording);
    editor->open(_api, _tenant, std::move(places), std::move(card));
    connect(editor, &StampRuleEditorState::saved, this, [this] { platform::startGuarded(this, _load()); });
    return editor;
}

QCoro::Task<void> BusinessRewardsPageState::_load() {
    QPointer<BusinessRewardsPageState> self(this);
    // Still true on a retry after a failed first load, because it asks whether an answer was ever
    // stored and not how many loads ran.
    const bool first = !_answer;
    // Numbers the loads so that only the newest may write. With loads 1 and 2 both out, the result
    // of 1 is dropped whether it arrives first or last, and so is its failure.
    const quint64 load = ++_loads;
    try {
        auto task = _calls.stampCards(_tenant);
        Json answer = co_await std::move(task);
        if (!self || load != _loads)
            co_return;
        _answer = std::move(answer);
        // The request for set-up beats the stored scanner on the first load only. After an
        // editor's save, the reload reads the preference, so a scanner chosen during this visit
        // stays.
        if (_openSetup && first) {
            _scanner.reset();
        } else {
            std::shared_ptr<KeyValueStore> store = _store;
            if (!store)
                store = KeyValueStore::shared();
            const std::optional<QString> stored = store->getString(scannerPrefKey(_tenant));
            // An empty stored value counts as no choice, which shows the set-up.
            _scanner = stored && !stored->isEmpty() ? stored : std::nullopt;
        }
        _error.reset();
        emit changed();
    } catch (...) {
        if (!self || load != _loads)
            co_return;
        // An earlier answer is kept, so a failed reload shows the error while the cards stay in
        // place.
        _error = apiErrorText(std::current_exception());
        emit changed();
    }
}

QCoro::Task<void> BusinessRewardsPageState::_scan(QString code) {
    const QString trimmed = code.trimmed();
    if (_busy || trimmed.isEmpty() || !_calls.scan)
        co_return;
    // This comes before the clearing below, so a refused code leaves the current customer and sale
    // as they were.
    if (const std::optional<QString> refused = refusedTillCode(trimmed, _wording)) {
        // Not sent: the field empties so the next scan starts clean.
        _code.clear();
        _error = refused;
        emit changed();
        co_return;
    }
    QPointer<BusinessRewardsPageState> self(this);
    // Set before the first await, so a second scan or a sale started meanwhile returns at once.
    // Everything of the last customer goes now, so a failed scan leaves no customer to confirm.
    // The reference, total and paid switch are kept, as they may be filled in before the scan.
    _busy = true;
    _error.reset();
    _customer.reset();
    _receipt.reset();
    _quantities.clear();
    _redeem.reset();
    _code.clear();
    emit changed();
    try {
        auto task = _calls.scan(_tenant, trimmed);
        Json answer = co_await std::move(task);
        if (!self)
            co_return;
        _customer = std::move(answer);
    } catch (...) {
        if (!self)
            co_return;
        _error = apiErrorText(std::current_exception());
    }
    // Success and failure both end here. A path that left early with the page alive would keep its
    // controls locked.
    _busy = false;
    emit changed();
}

QCoro::Task<void> BusinessRewardsPageState::_camera() {
    if (_busy)
        co_return;
    QPointer<BusinessRewardsPageState> self(this);
    std::optional<QString> code;
    try {
        // Inside the try, so a failure while making the camera is reported like a failed scan.
        auto task = liveCamera().scan();
        code = co_await std::move(task);
    } catch (...) {
        // Logged before the page is tested, since the log needs no member.
        qCWarning(lcRewardsTill) << "The camera failed:"
                                 << platform::failureMessage(std::current_exception());
        if (self) {
            _error = say(QStringLiteral("cameraFailed"));
            emit changed();
        }
        co_return;
    }
    // No code and no exception ends quietly, without an error text.
    if (!self || !code)
        co_return;
    // _busy is not held while the camera runs, so _scan checks it again and drops the code if
    // another request has started.
    auto scan = _scan(*code);
    co_await std::move(scan);
}

QCoro::Task<void> BusinessRewardsPageState::_setup(QString choice) {
    QPointer<BusinessRewardsPageState> self(this);
    // The local pointer keeps the store alive until the write ends, even if the page goes first.
    std::shared_ptr<KeyValueStore> store = _store;
    if (!store)
        store = KeyValueStore::shared();
    auto task = store->setString(scannerPrefKey(_tenant), choice);
    co_await std::move(task);
    if (!self)
        co_return;
    // Changed only after the write has finished, so a failed write leaves the set-up showing.
    _scanner = choice;
    emit changed();
}

// Needs a customer, which _confirm checks first. With A 2 and B 0, the items hold A alone.
Json BusinessRewardsPageState::saleBody() const {
    Json items = Json::array();
    for (const auto& [id, qty] : _quantities) {
        if (qty > 0)
            items.push_back(Json{{"id", id.toStdString()}, {"qty", qty}});
    }
    const std::optional<qint64> pence = tillPence(_total);
    Json body = Json::object();
    body["scan_session"] = _customer->value("scan_session", Json());
    body["place_id"] = placeId().toStdString();
    body["sale_key"] = _reference.trimmed().toStdString();
    body["items"] = std::move(items);
    // A total that is not a whole number is sent as null and not as 0: "1250" sends 1250, "12.50"
    // sends null.
    body["total_pence"] = pence ? Json(*pence) : Json();
    body["paid"] = _paid;
    body["confirmed"] = true;
    // The key is left out, not sent empty, when nothing is redeemed.
    if (_redeem)
        body["redeem_card_id"] = _redeem->toStdString();
    return body;
}

QCoro::Task<void> BusinessRewardsPageState::_confirm() {
    if (_busy || !_customer || !_calls.recordSale)
        co_return;
    QPointer<BusinessRewardsPageState> self(this);
    _busy = true;
    _error.reset();
    emit changed();
    try {
        // The body is built before the await, so text typed while the sale is out does not alter
        // it.
        auto task = _calls.recordSale(_tenant, saleBody());
        const Json answer = co_await std::move(task);
        if (!self)
            co_return;
        // An answer without a receipt still stores an empty object, so hasReceipt turns true and
        // the page shows that the sale went through.
        _receipt = answer.is_object() && answer.contains("receipt") ? answer["receipt"] : Json::object();
        // With the customer gone, a second confirm does nothing until the next scan.
        _customer.reset();
        _quantities.clear();
        _reference.clear();
        _redeem.reset();
        // A total or paid switch left from the last sale would be sent with the next customer's unseen.
        _total = QStringLiteral("0");
        _paid = true;
    } catch (...) {
        if (!self)
            co_return;
        // Nothing of the sale is cleared on failure, so confirming again unchanged sends the same
        // items and the same "sale_key".
        _error = apiErrorText(std::current_exception());
    }
    _busy = false;
    emit changed();
}

} // namespace brenvik

#include "moc_business_rewards_page.cpp"
