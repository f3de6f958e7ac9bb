/*
 * Runs the program's start as a chain of awaited steps and then hands a shared context to the
 * caller's root builder. run() wraps startApp() in error monitoring and turns a failure into a
 * printed line and exit code 1. startApp() fills the context with the preferences and the choice
 * of branch, which restartApp() later reuses. In the native branch a second coroutine goes on
 * beside the main chain, so push messaging starts there only after the load of the region's
 * capabilities.
 */
#include "brenvik_business/startup/app_startup.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pay_in_person/order_payment_page.h"
#include "brenvik_app/src/modes/business_edition.h"
#include "brenvik_app/src/place/device_place.h"
#include "brenvik_app/src/place/device_web_place.h"
#include "brenvik_app/src/secure_vault.h"
#include "brenvik_app/src/views/brand_image.h"
#include "brenvik_business/startup/app_fonts.h"
#include "brenvik_business/startup/push_wiring.h"
#include "brenvik_crash_guard/crash_guard.h"
#include "brenvik_environment/brenvik_environment.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "brenvik_observability/app_monitoring.h"
#include "brenvik_web_place/page_trail.h"
#include "brenvik_web_place/web_place.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/start_guarded.h"
#include "platform/async/with_timeout.h"
#include "platform/http/http_client.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QTextStream>

Q_LOGGING_CATEGORY(lcStart, "brenvik.startup")

namespace brenvik {

namespace {

// Both parameters are taken by value: the coroutine keeps its own copies while it waits, even
// after the caller that timed out has gone on.
QCoro::Task<void> migrateInstallId(Prefs prefs,
                                   std::function<QCoro::Task<std::shared_ptr<TokenVault>>(Prefs)> openVault) {
    std::shared_ptr<TokenVault> vault = co_await openVault(prefs);
    co_await migrateGrowthInstall(std::move(prefs), std::move(vault));
}

// The ir region's API host as the delivered configuration names it.
QString irApiUrl() {
    return BrenvikEnvironment(QStringLiteral("production"), regionDomain(ServerRegion::ir))
        .host(QStringLiteral("api"));
}

} // namespace

AppStartup::AppStartup(StartupOptions options, QObject* parent)
    : QObject(parent)
    , _options(std::move(options)) {
    if (!_options.openVault)
        _options.openVault = deviceTokenVault;
}

AppStartup::~AppStartup() = default;

void AppStartup::record(const QString& step) const {
    qCDebug(lcStart) << "step" << step;
    if (_options.record)
        _options.record(step);
}

QCoro::Task<void> AppStartup::startApp() {
    record(QStringLiteral("binding"));
    if (!QCoreApplication::instance())
        throw std::logic_error("the start-up needs the application object");
    record(QStringLiteral("fonts"));
    co_await loadFonts();
    record(QStringLiteral("brandImage"));
    co_await precacheBrandImage();
    record(QStringLiteral("productName"));
    harlune::ui::setAppName(QStringLiteral("Brenvik"));
    // An order's "Take payment" opens the in-person payment page on the order's bill.
    installOrderPaymentPage();
    record(QStringLiteral("prefs"));
    QCoro::Task<Prefs> loading = _options.loadPrefs ? _options.loadPrefs() : Prefs::load();
    Prefs prefs = co_await std::move(loading);
    // The copy kept here is what runRoot is given now and again at each restart.
    _context.prefs = prefs;

    record(QStringLiteral("devicePlace"));
    // The web place below is built on a reference to this object, so it has to exist first and be
    // attached to the preferences' store.
    _place = std::make_unique<DevicePlace>();
    _place->attach(prefs.storeHandle());
    // Scroll offsets and open hub pages are kept in the device place, so they survive a short absence.
    setWebPlace(std::make_shared<DeviceWebPlace>(*_place));
    PageTrail::forgetInstance();

    record(QStringLiteral("installId"));
    co_await settleInstallId(prefs);

    // The branch follows the build's own API base: a development override only redirects where requests go.
    _context.nativeApp = buildApiBase() == irApiUrl();
    if (_context.nativeApp) {
        record(QStringLiteral("region:native"));
        // Runs on by itself; its first steps (region, edition) happen before its first wait.
        platform::startGuarded(this, startNativeServerApp(),
                               [](std::exception_ptr error) { CrashGuard::handleError(error); });
    } else {
        record(QStringLiteral("region:default"));
        record(QStringLiteral("edition"));
        BusinessEdition::install();
        installCallServices();
    }

    // The native branch skips this call, because its push start waits for the capabilities load in
    // startNativeServerApp().
    record(QStringLiteral("push:appKind"));
    if (!_context.nativeApp)
        startPush();

    record(QStringLiteral("crashGuard"));
    // The restart callback may be called after this object is gone, so it checks a guarded pointer
    // instead of capturing this.
    QPointer<AppStartup> self(this);
    CrashGuard::install(
        [self] {
            if (self)
                self->restartApp();
        },
        [monitoring = _options.monitoring](std::exception_ptr error, StackTrace stack) {
            if (monitoring)
                monitoring->report(std::move(error), std::move(stack));
        });

    // The root goes last: it is built from the context filled above, and a restart finds the crash
    // guard already installed.
    record(QStringLiteral("root"));
    if (_options.runRoot)
        _options.runRoot(_context);
}

QCoro::Task<bool> AppStartup::run() {
    try {
        // Thrown inside the try, so absent monitoring ends like other failed starts: a line on
        // stderr, exit code 1 and the answer false.
        if (!_options.monitoring)
            throw std::logic_error("the start-up needs error monitoring");
        AppMonitoring::Body body = [this] { return startApp(); };
        QCoro::Task<void> guarded = _options.monitoring->runGuarded(std::move(body));
        co_await std::move(guarded);
        co_return true;
    } catch (...) {
        // Without a root view there is no window to show the failure in: say it and end.
        QTextStream(stderr) << "Brenvik could not start: "
                            << platform::failureMessage(std::current_exception()) << Qt::endl;
    }
    if (_options.quit)
        _options.quit(1);
    else
        QCoreApplication::exit(1);
    co_return false;
}

void AppStartup::restartApp() {
    record(QStringLiteral("restart"));
    if (_options.runRoot)
        _options.runRoot(_context);
}

QCoro::Task<void> AppStartup::settleInstallId(Prefs prefs) {
    // Never holds up the start for long and never stops it; a slow migration goes on in the background.
    try {
        QCoro::Task<void> migration = migrateInstallId(std::move(prefs), _options.openVault);
        // With the default limit of 2000 ms, a migration that needs 5 s holds the start for about
        // 2 s; the timeout then arrives as an exception, is logged below, and the start continues.
        QCoro::Task<void> limited = platform::withTimeout(std::move(migration), _options.installIdLimit,
                                                          QStringLiteral("The install id"));
        co_await std::move(limited);
    } catch (const std::exception& error) {
        qCInfo(lcStart) << "Install id left for later:" << error.what();
    }
}

QCoro::Task<void> AppStartup::startNativeServerApp() {
    // Each wait below is followed by a check of this pointer, since the object may be destroyed
    // while the coroutine is suspended and its members must not be touched after that.
    QPointer<AppStartup> self(this);
    record(QStringLiteral("native:region"));
    setCurrentRegion(ServerRegion::ir);
    record(QStringLiteral("native:edition"));
    BusinessEdition::install();
    installCallServices();
    AppMonitoring* monitoring = _options.monitoring;
    record(QStringLiteral("native:monitoring"));
    if (monitoring)
        co_await monitoring->setAllowed(ServerCapabilities::has(ServerRegion::ir, RegionService::sentry));
    if (!self)
        co_return;

    record(QStringLiteral("native:capabilities"));
    // Declared outside the block below so that the client outlives the api object using its raw
    // pointer; it stays null when the options bring a client.
    std::unique_ptr<platform::http::HttpClient> own;
    platform::http::HttpClient* http = _options.http;
    if (!http) {
        own = std::make_unique<platform::http::HttpClient>();
        http = own.get();
    }
    {
        ControlApi::Options apiOptions;
        apiOptions.app = QStringLiteral("business");
        apiOptions.client = http;
        ControlApi api(QUrl(apiBaseUrlFor(ServerRegion::ir)), apiOptions);
        // The load reports no failure of its own: a refused answer leaves the region offering nothing.
        ServerCapabilities::SignedOutGet get = [&api](QString path) {
            return api.getSignedOut(std::move(path));
        };
        QCoro::Task<void> loading = ServerCapabilities::load(std::move(get));
        co_await std::move(loading);
    }
    // Only a client made here is released; one passed in through the options belongs to the caller
    // and stays open.
    own.reset();
    if (!self)
        co_return;

    // Asked a second time because the load may have changed what the region offers.
    record(QStringLiteral("native:monitoring"));
    if (monitoring)
        co_await monitoring->setAllowed(ServerCapabilities::has(ServerRegion::ir, RegionService::sentry));
    if (!self)
        co_return;
    if (ServerCapabilities::has(ServerRegion::ir, RegionService::firebasePush))
        startPush();
    Q_EMIT nativeStartFinished();
}

void AppStartup::startPush() {
    // The region check comes before the flag, so a refusal here does not use up the one start: a
    // later call in a region with push can still make it.
    if (!regionHas(RegionService::firebasePush))
        return;
    // Static, so the one start counts for the whole process and not for each AppStartup object.
    static bool started = false;
    if (started)
        return;
    started = true;
    record(QStringLiteral("push:start"));
    startPushService();
}

} // namespace brenvik

#include "moc_app_startup.cpp"
