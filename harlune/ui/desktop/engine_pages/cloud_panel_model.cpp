/*
 * Backs the cloud AI form: it starts from the saved set-up, keeps what is typed, tests it by
 * listing models and hands it to the engine. The test, connecting and the value given to QML
 * callers read the fields through current(), so they describe the same set-up. Editing a field or
 * the provider forgets the last test. A running test carries a generation number, which keeps a
 * late answer from filling in a form that has moved on.
 */
#include "harlune/ui/desktop/engine_pages/cloud_panel_model.h"

#include "harlune_core/services/llm/cloud_llm.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/core/user_error.h"
#include "platform/text/ecma_text.h"

#include <QPointer>
#include <QVariantMap>

#include <exception>

namespace harlune::desk {

namespace {

QVariantMap item(const QString& value, const QString& label) {
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

QString trimmed(const QString& text) {
    return platform::ecma::trim(text);
}

} // namespace

bool CloudPanelModel::saved() const {
    return engine() && engine()->ai().cloud().has_value();
}

QString CloudPanelModel::summaryTitle() const {
    // Also covers a missing engine, so the dereferences below have a set-up to read.
    if (!saved())
        return {};
    const CloudConfig& config = *engine()->ai().cloud();
    return cloudProviderLabel(config.provider) + QStringLiteral(" · ") + config.model;
}

QString CloudPanelModel::summaryText() const {
    if (!saved())
        return {};
    return QStringLiteral("Connected. Calls and chats are sent to ") +
           cloudProviderLabel(engine()->ai().cloud()->provider) + u'.';
}

QVariantList CloudPanelModel::providers() const {
    QVariantList list;
    for (CloudProvider one : allCloudProviders)
        list.append(item(cloudProviderName(one), cloudProviderLabel(one)));
    return list;
}

QString CloudPanelModel::keyHint() const {
    return cloudProviderKeyHint(_provider) + QStringLiteral(". Saved on this computer only.");
}

QVariantList CloudPanelModel::modelItems() const {
    QVariantList list;
    for (const QString& id : _models)
        list.append(item(id, id));
    return list;
}

CloudConfig CloudPanelModel::current() const {
    CloudConfig config;
    config.provider = _provider;
    config.apiKey = typedKey();
    config.endpoint = trimmed(_endpoint);
    // Azure is addressed by its deployment, so that name takes the place of a model picked from
    // the list. Trimming happens here and not in the setters, so the text in the field stays as
    // typed: " chat " is shown unchanged but sent as "chat".
    config.model = azure() ? trimmed(_deployment) : _model.value_or(QString());
    return config;
}

void CloudPanelModel::attached() {
    const std::optional<CloudConfig> saved = engine() ? engine()->ai().cloud() : std::nullopt;
    _provider = saved ? saved->provider : CloudProvider::openai;
    if (saved) {
        startSaved(saved->apiKey);
        _endpoint = saved->endpoint;
        // For Azure the saved model is the deployment name; for the others the deployment field
        // starts empty.
        _deployment = saved->provider == CloudProvider::azure ? saved->model : QString();
        // Kept although no models are listed yet, so current() describes the saved set-up before
        // any test.
        _model = saved->model;
    }
}

void CloudPanelModel::chooseProvider(const QString& name) {
    const std::optional<CloudProvider> chosen = cloudProviderByName(name);
    if (!chosen)
        return;
    _provider = *chosen;
    // The list and the choice belong to the provider before, so neither may be sent to the new
    // one. The endpoint and deployment texts stay.
    _models.clear();
    _model.reset();
    forgetTest();
}

void CloudPanelModel::setEndpoint(const QString& text) {
    _endpoint = text;
    forgetTest();
}

void CloudPanelModel::setDeployment(const QString& text) {
    _deployment = text;
    forgetTest();
}

void CloudPanelModel::chooseModel(const QString& id) {
    // Only an id from the last listing can be chosen, so an empty list refuses every choice.
    if (!_models.contains(id))
        return;
    _model = id;
    emit changed();
}

QCoro::Task<void> CloudPanelModel::runTest() {
    if (testing() || !engine())
        co_return;
    const int generation = beginTest();
    // The view may go while the listing is awaited, so no member is touched after it until this is
    // checked.
    QPointer<CloudPanelModel> self(this);
    std::optional<QStringList> listed;
    QString failure;
    try {
        auto listing = engine()->cloudLlm().listModels(current());
        listed = co_await std::move(listing);
    } catch (const platform::UserError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (!listed) {
        endTest(generation, failure, false);
        co_return;
    }
    // An outdated answer must not replace the models of a form that was edited meanwhile.
    if (!stale(generation)) {
        _models = *listed;
        // The first model is chosen at once, so a single listed model needs no picker;
        // modelFieldShown() wants at least two.
        _model = listed->isEmpty() ? std::nullopt : std::optional<QString>(listed->first());
    }
    endTest(generation,
            listed->isEmpty() ? QStringLiteral("Connected, but no chat models were found on this account.")
                              : QStringLiteral("Connected. Choose a model and press Use."),
            !listed->isEmpty());
}

QCoro::Task<void> CloudPanelModel::connectTyped() {
    // A plain function, not a coroutine: the fields are read at the call, so later typing does not
    // change what is connected.
    return engine()->ai().connectCloudLlm(current());
}

QString CloudPanelModel::connectedToast() const {
    return QStringLiteral("Duz now thinks with ") + cloudProviderLabel(_provider) + u'.';
}

QCoro::Task<void> CloudPanelModel::forgetSaved() {
    return engine()->ai().forgetCloudLlm();
}

} // namespace harlune::desk

#include "moc_cloud_panel_model.cpp"
