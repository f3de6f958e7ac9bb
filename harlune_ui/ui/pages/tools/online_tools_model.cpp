/*
 * Keeps the audiences read last for one app and derives the row's title, detail and switch state
 * from them. load() reads the app's setting and the site's address; until it has succeeded once,
 * set() does nothing. set() asks first when turning on, reads the setting again, changes one
 * audience, writes both and reloads. Work runs in coroutines that copy the properties they need
 * before waiting, and hold the model and the row through QPointer because either can go away
 * meanwhile.
 */
#include "harlune_ui/ui/pages/tools/online_tools_model.h"

#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/ui/pages/tools/tools_dialogs.h"
#include "harlune_ui/ui/pages/tools/tools_logic.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QQuickItem>

namespace harlune::ui {

namespace {

Q_LOGGING_CATEGORY(onlineLog, "harlune.ui.tools.online")

const QString kCustomers = QStringLiteral("customers");
// Both words are entries of the audience set and endings of switchKey(). kCustomers is also part
// of the sentence in detail(), so changing it changes visible text.
const QString kTeam = QStringLiteral("team");

// The audiences of the app's site setting "mcp"; none when the app is gone.
QCoro::Task<std::optional<QSet<QString>>> readAudiences(QPointer<AppModel> model, qint64 appId) {
    // The model is used at once without a test, so callers check it first.
    auto asking = model->apps().app(appId);
    const std::optional<BuiltApp> app = co_await std::move(asking);
    std::optional<QString> setting;
    if (app) {
        // Kept in a local while the value is read, since siteValue() gives a pointer that may lead
        // into it.
        const AppSpec spec = app->spec();
        if (const std::string* value = spec.siteValue("mcp"))
            setting = platform::toQString(*value);
    }
    co_return audiencesOf(setting);
}

} // namespace

OnlineToolsModel::OnlineToolsModel(QObject* parent)
    : QObject(parent) {}

QObject* OnlineToolsModel::modelObject() const {
    return _model.data();
}

// An object of another type casts to null and so clears the model.
void OnlineToolsModel::setModelObject(QObject* model) {
    AppModel* app = qobject_cast<AppModel*>(model);
    if (app == _model)
        return;
    _model = app;
    emit changed();
}

QObject* OnlineToolsModel::view() const {
    return _view.data();
}

void OnlineToolsModel::setView(QObject* view) {
    QQuickItem* item = qobject_cast<QQuickItem*>(view);
    if (item == _view)
        return;
    _view = item;
    emit changed();
}

// Like the other setters this only stores and notifies; the audiences and address stay those of
// the last load until load() runs again.
void OnlineToolsModel::setAppId(qint64 id) {
    if (_appId == id)
        return;
    _appId = id;
    emit changed();
}

void OnlineToolsModel::setTeam(bool team) {
    if (_team == team)
        return;
    _team = team;
    emit changed();
}

QString OnlineToolsModel::audience() const {
    return _team ? kTeam : kCustomers;
}

// False before the first load as well; loaded() tells "not known yet" from "not online".
bool OnlineToolsModel::online() const {
    return _audiences && _audiences->contains(audience());
}

QString OnlineToolsModel::title() const {
    return online() ? QStringLiteral("On the internet: for ChatGPT, Claude and other assistants")
                    : QStringLiteral("Only in this app");
}

QString OnlineToolsModel::detail() const {
    // For the team the sentence ends in "/mcp/team.", for customers in "/mcp.".
    if (online())
        return QStringLiteral(
                   "Add it in the assistant as a connector (MCP) with your website’s address and /mcp") +
               (_team ? QStringLiteral("/team") : QString()) + QLatin1Char('.');
    // Reads "so customers can use your website" for customers and "so your team can use it" for
    // the team.
    return QStringLiteral("Put it online so ") + (_team ? QStringLiteral("your team") : kCustomers) +
           QStringLiteral(" can use ") + (_team ? QStringLiteral("it") : QStringLiteral("your website")) +
           QStringLiteral(" from ChatGPT or Claude, signing in with their account.");
}

QString OnlineToolsModel::switchKey() const {
    return QStringLiteral("online-switch-") + audience();
}

// Failures end in the log, whether the task fails or cannot be started. _set() shows its own
// failures to the person, while those of load() are only logged.
void OnlineToolsModel::run(QCoro::Task<void> task) {
    try {
        platform::startGuarded(this, std::move(task), [](const QString& message) {
            qCWarning(onlineLog) << "the online tools row failed:" << message;
        });
    } catch (const std::exception& error) {
        qCWarning(onlineLog) << "the online tools row did not start:" << error.what();
    }
}

void OnlineToolsModel::load() {
    run(_load());
}

void OnlineToolsModel::set(bool on) {
    if (_busy || !loaded())
        return;
    run(_set(on));
}

void OnlineToolsModel::copyAddress() {
    if (_model && !_address.isEmpty())
        _model->copyToClipboard(_address);
}

// Both reads use the app id copied here, so a property changed during a wait cannot mix two apps
// in one result.
QCoro::Task<void> OnlineToolsModel::_load() {
    QPointer<AppModel> model = _model;
    QPointer<OnlineToolsModel> self(this);
    const qint64 appId = _appId;
    const bool team = _team;
    if (!model)
        co_return;
    auto reading = readAudiences(model, appId);
    const std::optional<QSet<QString>> audiences = co_await std::move(reading);
    QString site;
    try {
        // The model may have gone during the first read; the site then stays empty, as it does
        // when the lookup fails.
        if (model) {
            auto looking = model->apps().domains(appId);
            const SiteDomains domains = co_await std::move(looking);
            site = siteAddressOf(domains);
        }
    } catch (const std::exception& error) {
        // Without the site's address the row tells the owner to use the website's address.
        qCInfo(onlineLog) << "no site address:" << error.what();
    }
    if (!self)
        co_return;
    // An app without audiences becomes an empty set, not an empty optional, so the row counts as
    // loaded and shows as not online.
    _audiences = audiences.value_or(QSet<QString>());
    _address = onlineAddress(site, team);
    emit changed();
}

QCoro::Task<void> OnlineToolsModel::_set(bool on) {
    QPointer<AppModel> model = _model;
    QPointer<OnlineToolsModel> self(this);
    const qint64 appId = _appId;
    const bool team = _team;
    // Taken before the question opens, so the change goes to the audience that was asked about
    // even if `team` is set meanwhile.
    const QString word = audience();
    if (!model)
        co_return;
    if (on) {
        bool yes = false;
        if (_confirm) {
            auto asking = _confirm(team);
            yes = co_await std::move(asking);
        } else {
            auto asking = askPutOnline(_view.data(), team);
            yes = co_await std::move(asking);
        }
        // The question can stay open for long, so a yes counts only if the row and the model still
        // exist.
        if (!yes || !self || !model)
            co_return;
    }
    // Set after the answer; a cancelled question leaves no flag to reset.
    _busy = true;
    emit changed();
    try {
        // The app's other row may have changed the setting since this one loaded: change only this audience.
        auto reading = readAudiences(model, appId);
        QSet<QString> audiences = (co_await std::move(reading)).value_or(QSet<QString>());
        // With {customers, team} stored, switching the team off leaves {customers}, and the call
        // below passes true and false.
        audiences.remove(word);
        if (on)
            audiences.insert(word);
        // Caught below, where it is logged without a toast because the model is gone.
        if (!model)
            throw std::logic_error("the engine model went away");
        auto changing =
            model->apps().setOnlineTools(appId, audiences.contains(kCustomers), audiences.contains(kTeam));
        co_await std::move(changing);
        // Reloads while _busy is still set, so the switch is released only after the stored state
        // has been read back.
        if (self) {
            auto loading = self->_load();
            co_await std::move(loading);
        }
    } catch (const std::exception& error) {
        // failureMessage() reads the exception in flight, so this has to stay inside the handler.
        if (model)
            model->toast(QStringLiteral("Couldn’t change it: ") +
                         platform::failureMessage(std::current_exception()));
        qCWarning(onlineLog) << "changing the online tools failed:" << error.what();
    }
    // Reached after success and failure alike, so an error does not leave the row busy.
    if (self) {
        _busy = false;
        emit changed();
    }
}

} // namespace harlune::ui

#include "moc_online_tools_model.cpp"
