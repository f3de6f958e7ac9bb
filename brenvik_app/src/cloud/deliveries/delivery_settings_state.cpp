/*
 * Feeds the settings sheet from the page's current board and turns each choice into a page action.
 * No setting is stored here: getters read the board through the host on every call, and a choice
 * travels through a guard, a closure over the api and the host's run. The new value comes back by
 * the other way, when the host's changed signal is passed on and the bindings read again. Every
 * path to the host first checks that its page object still lives.
 */
#include "brenvik_app/src/cloud/deliveries/delivery_settings_state.h"

#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/cloud/deliveries/deliveries_page_host.h"
#include "brenvik_app/src/cloud/deliveries/delivery_settings_words.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>

#include <algorithm>
#include <set>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDeliverySettings, "brenvik.deliveries")

namespace settings_words = delivery_settings_words;

constexpr int kUsualPrepMinutes[] = {5, 10, 15, 20, 30, 45, 60};
// Bounds both the offered list and the check on a chosen capacity, so the two cannot drift apart.
constexpr int kMaxCapacity = 20;

// The switches' answers are the engine's new values; the refresh shows them.
QCoro::Task<void> sendTake(DeliveriesApi& api, bool take) {
    // The page's runner takes tasks without a result, so this waits for the answer and drops it. A
    // failure still comes out of the co_await. The api is held by reference across the wait and
    // must outlive it.
    auto setting = api.setTake(take);
    co_await std::move(setting);
}

QCoro::Task<void> sendShare(DeliveriesApi& api, bool on) {
    auto setting = api.setShare(on);
    co_await std::move(setting);
}

QVariantMap choice(const QVariant& value, const QString& label) {
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

} // namespace

// The page is known here only as a QObject, so its signal is connected by name: renaming it would
// fail at run time, not when compiling. The guarded pointer turns null when that object is
// destroyed, which is how the raw host pointer is known to be usable.
DeliverySettingsState::DeliverySettingsState(DeliveriesPageHost& host, QObject* parent)
    : QObject(parent)
    , _host(&host)
    , _page(host.notifier()) {
    // The host's changes are the sheet's: it redraws from the refreshed board.
    if (_page)
        connect(_page.data(), SIGNAL(changed()), this, SIGNAL(changed()));
}

DeliveriesPageHost* DeliverySettingsState::host() const {
    return _page ? _host : nullptr;
}

const DeliveryBoard* DeliverySettingsState::board() const {
    DeliveriesPageHost* page = host();
    // The pointer leads into the board the host holds. Fetch it afresh for each use and do not
    // keep it across a refresh or into a queued action.
    return page && page->board() ? &*page->board() : nullptr;
}

QString DeliverySettingsState::wording() const {
    DeliveriesPageHost* page = host();
    return page ? page->wording() : QStringLiteral("en");
}

bool DeliverySettingsState::loaded() const {
    return board() != nullptr;
}

bool DeliverySettingsState::enabled() const {
    DeliveriesPageHost* page = host();
    return page && !page->busy();
}

bool DeliverySettingsState::changeable() const {
    // A true answer also means that the host and its board exist, which is why the change methods
    // may use both without testing them again.
    return loaded() && enabled();
}

QString DeliverySettingsState::mode() const {
    const DeliveryBoard* shown = board();
    if (!shown)
        return QStringLiteral("manual");
    // The automatic flag outranks the stored mode: with the flag set and a mode of "suggest", the
    // sheet shows "auto".
    return shown->autoAssign ? QStringLiteral("auto") : shown->assignMode;
}

QVariantList DeliverySettingsState::modes() const {
    QVariantList list;
    for (const QString& name : {QStringLiteral("manual"), QStringLiteral("suggest"), QStringLiteral("auto")})
        list.append(choice(name, settings_words::word(name, wording())));
    return list;
}

bool DeliverySettingsState::capacityShown() const {
    return loaded() && mode() != u"manual";
}

int DeliverySettingsState::capacity() const {
    const DeliveryBoard* shown = board();
    // The fallback is for display only. Choosing a mode passes on the board's own capacity, so an
    // absent one is not turned into 4.
    return shown && shown->capacity ? int(*shown->capacity) : kShownCapacity;
}

QVariantList DeliverySettingsState::capacities() const {
    QVariantList list;
    for (int n = 1; n <= kMaxCapacity; ++n)
        list.append(choice(n, localDigits(wording(), QString::number(n))));
    return list;
}

int DeliverySettingsState::prepMinutes() const {
    const DeliveryBoard* shown = board();
    return shown ? int(shown->prepMinutes) : 15;
}

QVariantList DeliverySettingsState::prepChoices() const {
    // The set sorts the times and drops repeats. A current time of 25 gives 5, 10, 15, 20, 25, 30,
    // 45, 60, while a current time of 15 adds nothing. Without the insert, an unusual time would
    // have no entry to be shown as selected.
    std::set<int> values(std::begin(kUsualPrepMinutes), std::end(kUsualPrepMinutes));
    values.insert(prepMinutes());
    QVariantList list;
    for (int minutes : values)
        list.append(choice(minutes, localDigits(wording(), QString::number(minutes))));
    return list;
}

bool DeliverySettingsState::driversTakeShown() const {
    return loaded() && mode() != u"auto";
}

bool DeliverySettingsState::driversTake() const {
    const DeliveryBoard* shown = board();
    return shown && shown->driversTake;
}

bool DeliverySettingsState::shareDriverLocation() const {
    const DeliveryBoard* shown = board();
    // Without a board this reads as on, whereas the drivers' own switch reads as off.
    return !shown || shown->shareDriverLocation;
}

QVariantMap DeliverySettingsState::words() const {
    return settings_words::words(
        {QStringLiteral("settingsTitle"), QStringLiteral("assignment"), QStringLiteral("assignmentLine"),
         QStringLiteral("capacity"), QStringLiteral("prepMinutes"), QStringLiteral("driversTake"),
         QStringLiteral("driversTakeLine"), QStringLiteral("share"), QStringLiteral("shareLine")},
        wording());
}

// Each change is one page action over the page's api; the action shows its own failure. What the sheet
// shows next comes from the refreshed board.
void DeliverySettingsState::send(std::function<QCoro::Task<void>()> change) {
    // The host is used unchecked, so callers must have passed changeable() first. The message
    // handed back is only logged here.
    platform::startGuarded(this, host()->run(std::move(change)), [](const QString& message) {
        qCWarning(lcDeliverySettings) << "A delivery settings change failed:" << message;
    });
}

void DeliverySettingsState::chooseMode(const QString& mode) {
    // The sheet can pass any text, so only the three known modes go further.
    if (!changeable() || (mode != u"manual" && mode != u"suggest" && mode != u"auto"))
        return;
    DeliveriesApi& api = host()->api();
    // The capacity travels along only when the board has one.
    const std::optional<qint64> capacity = board()->capacity;
    send([&api, mode, capacity]() { return api.setAssignment(mode, capacity); });
}

void DeliverySettingsState::chooseCapacity(int capacity) {
    if (!changeable() || capacity < 1 || capacity > kMaxCapacity)
        return;
    DeliveriesApi& api = host()->api();
    // Capacity has no call of its own: the mode shown now is sent along with it. Choosing 6 under
    // "suggest" sends "suggest" and 6.
    const QString current = mode();
    const std::optional<qint64> wanted = capacity;
    send([&api, current, wanted]() { return api.setAssignment(current, wanted); });
}

void DeliverySettingsState::choosePrepMinutes(int minutes) {
    if (!changeable() || minutes <= 0)
        return;
    DeliveriesApi& api = host()->api();
    const QString current = mode();
    const std::optional<qint64> prep = minutes;
    // The preparation time is the third argument; the empty value fills the capacity's place
    // before it. Any positive number of minutes is accepted, not just the usual ones.
    send([&api, current, prep]() { return api.setAssignment(current, std::nullopt, prep); });
}

void DeliverySettingsState::setDriversTake(bool take) {
    if (!changeable())
        return;
    DeliveriesApi& api = host()->api();
    send([&api, take]() { return sendTake(api, take); });
}

void DeliverySettingsState::setShareDriverLocation(bool on) {
    if (!changeable())
        return;
    DeliveriesApi& api = host()->api();
    send([&api, on]() { return sendShare(api, on); });
}

} // namespace brenvik

#include "moc_delivery_settings_state.cpp"
