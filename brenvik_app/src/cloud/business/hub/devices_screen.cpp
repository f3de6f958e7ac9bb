#include "brenvik_app/src/cloud/business/hub/devices_screen.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/hub/devices_access.h"
#include "brenvik_app/src/cloud/printing/pages/printers_page_model.h"
#include "brenvik_app/src/cloud/printing/pages/printing_words.h"
#include "brenvik_app/src/cloud/printing/print_station.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/workspace.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQmlEngine>

#include <cstring>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(lcDevices, "brenvik.hub")

struct DeviceWords {
    const char* key;
    const char* english;
    const char* persian;
};

constexpr DeviceWords kDeviceWords[] = {
    {"title", "Devices", "دستگاه\u200Cها"},
    {"printers", "Printers", "چاپگرها"},
    {"printersRow", "Receipt and kitchen printers", "چاپگرهای رسید و آشپزخانه"},
    {"printersLine", "Orders print once accepted", "سفارش\u200Cها پس از پذیرش چاپ می\u200Cشوند"},
    {"cards", "Card payments", "پرداخت کارتی"},
    {"readersRow", "Card readers", "کارت\u200Cخوان\u200Cها"},
    {"readersStanding", "Connect a reader to take cards in person",
     "برای دریافت پرداخت کارتی حضوری، یک کارت\u200Cخوان وصل کنید"},
    {"noReaders", "None yet: connect a reader to take cards in person",
     "هنوز هیچ: برای دریافت پرداخت کارتی حضوری، یک کارت\u200Cخوان وصل کنید"},
    {"scanners", "Scanners", "اسکنرها"},
    {"scannerRow", "Rewards scanner", "اسکنر پاداش"},
    {"scannerStanding", "A keyboard scanner or this device’s camera",
     "اسکنر صفحهکلیدی یا دوربین همین دستگاه"},
    {"scannerNone", "Not set up on this device", "روی این دستگاه راه\u200Cاندازی نشده"},
    {"scannerCamera", "This device: camera", "این دستگاه: دوربین"},
    {"scannerKeyboard", "This device: keyboard scanner", "این دستگاه: اسکنر صفحهکلیدی"},
    {"screens", "Screens", "نمایشگرها"},
    {"screenRow", "Dining-room screen", "نمایشگر سالن غذاخوری"},
    {"screenLine", "Menu and ready orders on a TV", "نمایش منو و سفارش\u200Cهای آماده روی تلویزیون"},
};

QString sayIn(const QString& wording, const char* key) {
    for (const DeviceWords& words : kDeviceWords) {
        if (std::strcmp(words.key, key) != 0)
            continue;
        if (wording == u"en")
            return QString::fromUtf8(words.english);
        const QString persian = QString::fromUtf8(words.persian);
        return wording == u"faDigits" ? persianDigits(persian) : persian;
    }
    return {};
}

} // namespace

QString rewardsScannerKey(const QString& tenant) {
    return QStringLiteral("brenvik.rewards.scanner.") + tenant;
}

QCoro::Task<std::optional<QString>> loadRewardsScanner(Prefs prefs, QString tenant) {
    const QString key = rewardsScannerKey(tenant);
    if (std::optional<QString> scoped = prefs.server().getString(key))
        co_return scoped->isEmpty() ? std::nullopt : scoped;
    // Earlier versions kept the kind under the unscoped key, which is also the "uk" region's own key. Outside
    // "uk" its value is taken into the scoped key once; from then on only the scoped key counts, so a later
    // "not set up" is not undone by the old value.
    if (prefs.server().scopedKey(key) == key)
        co_return std::nullopt;
    const std::optional<QString> old = prefs.store().getString(key);
    if (!old || old->isEmpty())
        co_return std::nullopt;
    co_await prefs.server().setString(key, *old);
    co_return old;
}

QCoro::Task<void> storeRewardsScanner(Prefs prefs, QString tenant, std::optional<QString> kind) {
    // "Not set up" is kept as an empty value rather than no key, so the old unscoped value is not read again.
    co_await prefs.server().setString(rewardsScannerKey(tenant), kind.value_or(QString()));
}

QString readersLine(const CardReaders& readers, const QString& wording) {
    if (readers.readers.empty())
        return sayIn(wording, "noReaders");
    const QString count = QString::number(readers.readers.size());
    const QString online = QString::number(readers.onlineCount());
    if (wording == u"en")
        return count + QStringLiteral(" connected · ") + online + QStringLiteral(" online");
    const QString persian = count + QStringLiteral(" متصل ، ") + online + QStringLiteral(" آنلاین");
    return wording == u"faDigits" ? persianDigits(persian) : persian;
}

QString scannerLine(const std::optional<QString>& kind, const QString& wording) {
    if (!kind)
        return sayIn(wording, "scannerNone");
    return sayIn(wording, *kind == u"camera" ? "scannerCamera" : "scannerKeyboard");
}

DevicesScreen::DevicesScreen(QObject* parent)
    : QObject(parent) {}

DevicesScreen::~DevicesScreen() = default;

void DevicesScreen::setScope(HubScope scope) {
    _scope = std::move(scope);
    _readersText.reset();
    _scannerText.reset();
    emit changed();
    fill();
}

QVariant DevicesScreen::scopeValue() const {
    return QVariant::fromValue(_scope);
}

void DevicesScreen::setScopeValue(const QVariant& scope) {
    // A view binds its scope before the hub has handed one.
    if (!scope.isValid() || scope.isNull())
        return;
    if (!scope.canConvert<HubScope>()) {
        qCWarning(lcDevices) << "The devices screen needs a hub scope, not" << scope.typeName();
        return;
    }
    setScope(scope.value<HubScope>());
}

QObject* DevicesScreen::printStationObject() const {
    return _station.data();
}

void DevicesScreen::setPrintStationObject(QObject* station) {
    auto* next = qobject_cast<PrintStation*>(station);
    if (next == _station)
        return;
    _station = next;
    emit changed();
}

void DevicesScreen::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The loaded lines are worded again at the next fill; until then the standing lines show.
    _readersText.reset();
    _scannerText.reset();
    emit changed();
    fill();
}

QObject* DevicesScreen::sessionObject() const {
    return _scope.session.data();
}

bool DevicesScreen::accountsShown() const {
    return hubIsAdmin(_scope);
}

bool DevicesScreen::printersShown() const {
    return canManagePrinters(_scope);
}

bool DevicesScreen::cardsShown() const {
    return canTakeCards(_scope);
}

bool DevicesScreen::scannerShown() const {
    return canUseScanner(_scope);
}

bool DevicesScreen::screensShown() const {
    return canUseScreens(_scope);
}

QString DevicesScreen::readersText() const {
    return _readersText.value_or(say("readersStanding"));
}

QString DevicesScreen::scannerText() const {
    return _scannerText.value_or(say("scannerStanding"));
}

QString DevicesScreen::say(const char* key) const {
    return sayIn(_wording, key);
}

QVariantMap DevicesScreen::words() const {
    QVariantMap map;
    for (const DeviceWords& words : kDeviceWords)
        map.insert(QString::fromLatin1(words.key), say(words.key));
    return map;
}

QString DevicesScreen::tenant() const {
    return _scope.tenant();
}

QVariant DevicesScreen::app() const {
    if (_scope.overview && _scope.overview->app)
        return QVariant::fromValue(*_scope.overview->app);
    return QVariant::fromValue(nullptr);
}

void DevicesScreen::fill() {
    platform::startGuarded(this, _fill());
}

QCoro::Task<void> DevicesScreen::_fill() {
    QPointer<DevicesScreen> self = this;
    const quint64 mine = ++_fills;
    const QString business = tenant();
    QPointer<CloudSession> session = _scope.session;
    if (business.isEmpty() || !session)
        co_return;
    if (canTakeCards(_scope)) {
        try {
            const CardReaders readers = co_await fetchCardReaders(session->api(), business);
            if (self && mine == _fills) {
                _readersText = readersLine(readers, _wording);
                emit changed();
            }
        } catch (const std::exception& error) {
            // The row keeps its line; the card readers page reports its own failures.
            qCInfo(lcDevices) << "Card readers not listed:" << error.what();
        }
    }
    if (!self || mine != _fills || !session || !canUseScanner(_scope))
        co_return;
    const std::optional<QString> kind = co_await loadRewardsScanner(session->prefs(), business);
    if (!self || mine != _fills)
        co_return;
    _scannerText = scannerLine(kind, _wording);
    emit changed();
}

QObject* DevicesScreen::makePrintersPage() {
    if (!_station || !_scope.session)
        return nullptr;
    const PrintingWords words =
        PrintingWords::forLocale(_wording == u"en" ? QStringLiteral("en") : QStringLiteral("fa"));
    auto* page = new PrintersPageModel(*_station, _scope.session->prefs(),
                                       _scope.allows(QStringLiteral("printers.manage")), words,
                                       PrintersPageModel::Parts(), this);
    // Dropped when its page closes, not by the view's garbage collector.
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

void DevicesScreen::dropPrintersPage(QObject* page) {
    if (page && page->parent() == this)
        page->deleteLater();
}

} // namespace brenvik

#include "moc_devices_screen.cpp"
