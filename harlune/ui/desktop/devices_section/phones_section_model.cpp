/*
 * Keeps the paired-devices section in step with the engine and carries out its actions. Each state
 * change runs rebuild(), which takes the host's status, re-reads the devices table into _rows and
 * ends in the changed signal. The actions don't edit _rows themselves: they write to the table or
 * start a coroutine, then notify the engine's listeners. Coroutines hold guarded pointers across
 * their waits, as the section or the state can go away meanwhile.
 */
#include "harlune/ui/desktop/devices_section/phones_section_model.h"

#include "harlune/ui/desktop/devices_section/pairing_dialog.h"
#include "harlune_core/data/db.h"
#include "harlune_core/services/phone/local_addresses.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_engine/engine/engine_host.h"
#include "harlune_engine/engine/ringing.h"
#include "platform/async/start_guarded.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QQuickItem>

#include <exception>
#include <optional>
#include <utility>

namespace harlune::desk {

namespace {

Q_LOGGING_CATEGORY(lcDevices, "harlune.desk.devices")

const QString kDevices = QStringLiteral("devices");

} // namespace

PhonesSectionModel::PhonesSectionModel(QObject* parent)
    : DeskViewModel(parent) {}

PhonesSectionModel::~PhonesSectionModel() = default;

void PhonesSectionModel::setInterfaces(std::function<QList<InterfaceAddresses>()> interfaces) {
    _interfaces = std::move(interfaces);
}

// Without an attached state there is no engine to ask, so the name falls back to the default in
// EngineOptions.
QString PhonesSectionModel::productName() const {
    const AppEngine* engine = state() && state()->attached() ? this->engine() : nullptr;
    return engine ? engine->options().productName : EngineOptions{}.productName;
}

QString PhonesSectionModel::emptyNote() const {
    return QStringLiteral(
               "Install %1 on your phone, choose “Connect to my %1 computer”, then press Pair a phone here.")
        .arg(productName());
}

// A failed read is logged and `changed` is still emitted, because rebuild() sets the host flags
// before it queries the table. The rows then stay as they were.
void PhonesSectionModel::stateChanged() {
    try {
        rebuild();
    } catch (const std::exception& error) {
        qCWarning(lcDevices) << "The paired devices could not be read:" << error.what();
    }
    emit changed();
}

void PhonesSectionModel::rebuild() {
    AppEngine* engine = state() && state()->attached() ? this->engine() : nullptr;
    EngineHost* host = engine ? engine->hostServer() : nullptr;
    _hasHost = host != nullptr;
    _listening = host && host->listening();
    // A host that isn't listening shows no devices, even if the table has some. The note is the
    // host's own failure text if it has one, else kNotHere, which also covers having no host.
    if (!_listening) {
        const std::optional<QString> failure = host ? host->failure() : std::nullopt;
        _hostNote = failure ? *failure : kNotHere;
        _rows.apply({});
        return;
    }
    _hostNote.clear();
    // The engine's clock tells "Today" from "Yesterday", as it stamps last_seen.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(engine->clock().nowMs());
    // The lambda's raw host pointer is used only during this call; deviceRows() stores the
    // answers, not the function.
    _rows.apply(deviceRows(
        engine->db().query(kDevices), [host](qint64 id) { return host->deviceConnected(id); }, now));
}

// Static and given the state, so a coroutine can call it after the model itself is gone.
void PhonesSectionModel::notify(const QPointer<AppState>& state) {
    if (state && state->attached())
        state->appEngine().notifyListeners();
}

void PhonesSectionModel::testRing() {
    try {
        AppEngine* engine = this->engine();
        if (!engine || !engine->hostServer())
            return;
        run(engine->ringing().testRing());
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

// The engine and host checks here are what pairFlow() relies on, as it dereferences both without
// testing them.
void PhonesSectionModel::pair(QQuickItem* from) {
    try {
        AppEngine* engine = this->engine();
        if (!engine || !engine->hostServer())
            return;
        run(pairFlow(QPointer<QQuickItem>(from)));
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

QCoro::Task<void> PhonesSectionModel::pairFlow(QPointer<QQuickItem> from) {
    // Taken before the first wait, since afterwards `this` may no longer exist.
    QPointer<PhonesSectionModel> self(this);
    QPointer<AppState> state = this->state();
    EngineHost* host = engine()->hostServer();
    // Without a code there is nothing to show, so the flow ends with no dialog.
    const std::optional<QString> code = host->newCode();
    if (!code)
        co_return;
    // Read before the wait, so the host pointer isn't needed after it.
    const quint16 port = host->port();
    auto listing = localAddresses(_interfaces);
    const QStringList found = co_await std::move(listing);
    // The person may have left the section meanwhile: nothing opens over another page.
    if (!self || !from)
        co_return;
    // productName() reads members, so this has to follow the check of `self`. Past the next wait
    // only the local `state` is used.
    auto showing = showPairingDialog(
        from, PairingDetails{*code, pairingAddresses(found, port), pairingIntro(productName())});
    co_await std::move(showing);
    // A device that paired while the code was on show appears now.
    notify(state);
}

void PhonesSectionModel::setRing(qint64 id, bool on) {
    try {
        AppEngine* engine = this->engine();
        // An id that isn't among the shown rows is ignored, so nothing is written for a device
        // already removed from the list.
        if (!engine || !_rows.find(id))
            return;
        // Stored as 1 or 0 to match deviceRows(), which takes only 1 as ringing.
        engine->db().update(kDevices, id, {{QStringLiteral("ring"), on ? 1 : 0}});
        engine->notifyListeners();
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

void PhonesSectionModel::remove(qint64 id) {
    try {
        const DeviceRow* row = _rows.find(id);
        if (!engine() || !row)
            return;
        // The name is passed by value because `row` points into _rows, which a rebuild during the
        // removal would replace. It is the full name, not the shortened title, so the log line
        // carries it whole.
        run(removeDevice(id, row->name));
    } catch (...) {
        toast(platform::failureMessage(std::current_exception()));
    }
}

QCoro::Task<void> PhonesSectionModel::removeDevice(qint64 id, QString name) {
    // Held for the wait on the log below, after which neither `this` nor `engine` is touched.
    QPointer<AppState> state = this->state();
    AppEngine& engine = *this->engine();
    // The link goes first, so the device is not served between its row going and its socket closing.
    if (EngineHost* host = engine.hostServer())
        host->dropDevice(id);
    engine.db().deleteById(kDevices, id);
    auto logging = engine.log(QStringLiteral("Removed device ") + name);
    co_await std::move(logging);
    notify(state);
}

} // namespace harlune::desk

#include "moc_phones_section_model.cpp"
