#include "harlune/ui/desktop/companion/companion_setup_model.h"

#include "harlune/ui/desktop/companion/companion_pairing.h"
#include "harlune_core/services/companion/host_client.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>

#include <exception>
#include <optional>

namespace harlune::desk {
namespace {

Q_LOGGING_CATEGORY(lcPairing, "harlune.desk.pairing")

} // namespace

CompanionSetupModel::CompanionSetupModel(QObject* parent)
    : DeskViewModel(parent)
    , _address(new harlune::ui::TextController(this))
    , _code(new harlune::ui::TextController(this))
    , _appName(harlune::ui::appName()) {
    // The found host that matches the address is highlighted as it is typed.
    connect(_address, &harlune::ui::TextController::textChanged, this, &CompanionSetupModel::changed);
}

QString CompanionSetupModel::hostText(const FoundHost& host) {
    return host.address + u':' + QString::number(host.port);
}

QVariantList CompanionSetupModel::hosts() const {
    QVariantList list;
    for (const FoundHost& host : _hosts) {
        const QString text = hostText(host);
        list.append(QVariantMap{{QStringLiteral("name"), host.name},
                                {QStringLiteral("address"), host.address},
                                {QStringLiteral("port"), host.port},
                                {QStringLiteral("text"), text},
                                {QStringLiteral("selected"), text == _address->text()}});
    }
    return list;
}

QString CompanionSetupModel::title() const {
    return QStringLiteral("Connect to your %1 computer").arg(_appName);
}

QString CompanionSetupModel::connectLabel() const {
    return _busy ? QStringLiteral("Connecting…") : QStringLiteral("Connect");
}

void CompanionSetupModel::setAppName(const QString& name) {
    const QString given = name.isEmpty() ? harlune::ui::appName() : name;
    if (given == _appName)
        return;
    _appName = given;
    emit changed();
}

void CompanionSetupModel::attached() {
    search();
}

void CompanionSetupModel::search() {
    try {
        if (_searchRunning || !engine())
            return;
        run(runSearch());
    } catch (const std::exception& error) {
        qCWarning(lcPairing) << "The search for the main computer did not start:" << error.what();
    }
}

void CompanionSetupModel::pair() {
    try {
        if (_busy || !state())
            return;
        run(runPair());
    } catch (const std::exception& error) {
        qCWarning(lcPairing) << "Pairing did not start:" << error.what();
        toast(platform::failureMessage(std::current_exception()));
    }
}

void CompanionSetupModel::pick(int index) {
    if (index < 0 || index >= int(_hosts.size()))
        return;
    _address->setText(hostText(_hosts[size_t(index)]));
}

QCoro::Task<void> CompanionSetupModel::runSearch() {
    QPointer<CompanionSetupModel> self(this);
    const AppEngine* app = engine();
    _searchRunning = true;
    _searching = true;
    emit changed();
    DiscoverOptions options;
    options.target = app->options().discoverTarget;
    options.port = app->options().discoveryPort;
    // A closed screen ends its search.
    options.cancel = workCancel();
    auto finding = HostClient::discover(options);
    std::vector<FoundHost> found = co_await std::move(finding);
    if (!self)
        co_return;
    _searchRunning = false;
    _searching = false;
    _hosts = std::move(found);
    if (_hosts.size() == 1 && _address->text().isEmpty())
        _address->setText(hostText(_hosts.front()));
    emit changed();
}

QCoro::Task<void> CompanionSetupModel::runPair() {
    QPointer<CompanionSetupModel> self(this);
    QPointer<AppState> app(state());
    _busy = true;
    _error.clear();
    emit changed();
    std::optional<QString> failure;
    try {
        const QString base = hostBaseUrl(_address->text());
        auto hello = helloHost(base, pairingLinkOf(app->appEngine(), _appName));
        co_await std::move(hello);
        // A closed screen stops here; a pairing already sent below finishes and switches the mode.
        if (!self || !app)
            co_return;
        auto pairing = pairAsCompanion(*app, base, _code->text().trimmed());
        co_await std::move(pairing);
    } catch (const std::exception&) {
        failure = platform::failureMessage(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        qCInfo(lcPairing).noquote() << "Pairing failed:" << *failure;
        _error = *failure;
    }
    _busy = false;
    emit changed();
}

} // namespace harlune::desk

#include "moc_companion_setup_model.cpp"
