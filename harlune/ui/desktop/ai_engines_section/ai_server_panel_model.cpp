/*
 * Keeps the server form as plain fields and turns them into one server description through
 * current(), which the test, the connect step and the toast all use. runTest() asks the server for
 * its models, settles which one is meant, then sends that model a short prompt. An edit that
 * changes a field calls forgetTest(), and the running test compares its generation number after
 * each wait, so a result for old values is dropped. A saved server fills the same fields when the
 * panel is attached.
 */
#include "harlune/ui/desktop/ai_engines_section/ai_server_panel_model.h"

#include "harlune/ui/desktop/ai_engines_section/server_prompt_check.h"
#include "harlune_core/services/llm/open_ai_compat.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/core/user_error.h"
#include "platform/text/ecma_text.h"

#include <QPointer>
#include <QVariantMap>

#include <exception>

namespace harlune::desk {

namespace {

// Outside text (a server's model names) is cut to this many characters for showing.
constexpr qsizetype kShownName = 80;
// The shown part of the model's reply.
constexpr qsizetype kShownReply = 40;

QString trimmed(const QString& text) {
    return platform::ecma::trim(text);
}

// A text of exactly `most` characters stays whole; a longer one gets the ellipsis on top, so 85
// characters with a limit of 80 become 81.
QString shortened(const QString& text, qsizetype most) {
    return text.size() > most ? text.left(most) + u'…' : text;
}

QVariantMap item(const QString& value, const QString& label) {
    return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
}

// True for an empty address or an exact match with some kind's default. A kind without a default
// compares as empty text, which cannot match here because the empty address has already returned.
bool isDefaultAddress(const QString& address) {
    if (address.isEmpty())
        return true;
    for (ServerKind kind : allServerKinds) {
        if (serverKindDefaultAddress(kind).value_or(QString()) == address)
            return true;
    }
    return false;
}

// A UserError carries a sentence meant for the owner; other exceptions fall back to their what()
// text, read as UTF-8.
QString failureText(const std::exception& error) {
    if (const auto* sentence = dynamic_cast<const platform::UserError*>(&error))
        return sentence->message();
    return QString::fromUtf8(error.what());
}

} // namespace

// Also false without an engine, so the summary methods can use the engine and the saved server
// once this holds.
bool AiServerPanelModel::saved() const {
    return engine() && engine()->ai().openAiServer().has_value();
}

QString AiServerPanelModel::summaryTitle() const {
    if (!saved())
        return {};
    const OpenAiServer& server = *engine()->ai().openAiServer();
    return serverKindLabel(server.kind) + QStringLiteral(" · ") + shortened(server.model, kShownName);
}

QString AiServerPanelModel::summaryText() const {
    if (!saved())
        return {};
    return QStringLiteral("At ") + compatBaseUrl(*engine()->ai().openAiServer()) +
           QStringLiteral(". Calls and chats are answered by this server.");
}

QVariantList AiServerPanelModel::kinds() const {
    QVariantList list;
    for (ServerKind one : allServerKinds)
        list.append(item(serverKindName(one), serverKindLabel(one)));
    return list;
}

QString AiServerPanelModel::addressPlaceholder() const {
    return serverKindDefaultAddress(ServerKind::vllm).value_or(QString());
}

// The value keeps the full name, which chooseModel() looks up in the list; only the label is cut.
QVariantList AiServerPanelModel::modelItems() const {
    QVariantList list;
    for (const QString& name : _listed)
        list.append(item(name, shortened(name, kShownName)));
    return list;
}

QString AiServerPanelModel::shownModel() const {
    if (_chosen && _listed.contains(*_chosen))
        return *_chosen;
    // value(0) gives an empty string when nothing is listed, where first() would need a non-empty
    // list.
    return _listed.value(0);
}

QString AiServerPanelModel::oneModelLine() const {
    return _listed.size() == 1 ? QStringLiteral("Model: ") + shortened(_listed.first(), kShownName)
                               : QString();
}

// Once models are listed the choice counts and the typed name is ignored; with no list the typed
// name is used. With "a" and "b" listed and "b" chosen the model is "b"; with nothing listed and "
// a " typed it is "a". Trimming happens here only, so the fields keep what was typed.
OpenAiServer AiServerPanelModel::current() const {
    OpenAiServer server;
    server.baseUrl = trimmed(_address);
    server.apiKey = typedKey();
    server.model = !_listed.isEmpty() ? _chosen.value_or(QString()) : trimmed(_modelText);
    server.kind = _kind;
    server.maxCtx = 16384;
    server.disableThinking = _disableThinking;
    return server;
}

void AiServerPanelModel::attached() {
    const std::optional<OpenAiServer> saved = engine() ? engine()->ai().openAiServer() : std::nullopt;
    if (!saved) {
        _address = serverKindDefaultAddress(_kind).value_or(QString());
        return;
    }
    startSaved(saved->apiKey);
    _kind = saved->kind;
    _address = saved->baseUrl;
    _modelText = saved->model;
    // The saved model fills both the text field and the choice: the first serves until a list
    // arrives, the second keeps the model selected if the list contains it.
    _chosen = saved->model;
    _disableThinking = saved->disableThinking;
}

void AiServerPanelModel::chooseKind(const QString& name) {
    const ServerKind chosen = serverKindByName(name);
    // The lookup returns a kind for whatever name it gets, so the name is accepted only if that
    // kind maps back to it.
    if (serverKindName(chosen) != name)
        return;
    // An address the owner typed stays; one that is a kind's default follows the kind.
    if (isDefaultAddress(trimmed(_address)))
        _address = serverKindDefaultAddress(chosen).value_or(QString());
    _kind = chosen;
    // Without the list, current() falls back to the typed name until the next test. The choice
    // itself stays and is taken up again if a later list has it.
    _listed.clear();
    forgetTest();
}

void AiServerPanelModel::setAddress(const QString& text) {
    if (text == _address)
        return;
    _address = text;
    forgetTest();
}

void AiServerPanelModel::setModelText(const QString& text) {
    if (text == _modelText)
        return;
    _modelText = text;
    forgetTest();
}

void AiServerPanelModel::chooseModel(const QString& name) {
    if (!_listed.contains(name) || name == shownModel())
        return;
    _chosen = name;
    forgetTest();
}

void AiServerPanelModel::setDisableThinking(bool on) {
    if (on == _disableThinking)
        return;
    _disableThinking = on;
    forgetTest();
}

// Once beginTest() has run, each way out with the panel still alive passes through endTest(), and
// only a model's reply ends it with true.
QCoro::Task<void> AiServerPanelModel::runTest() {
    if (testing() || !engine())
        co_return;
    const int generation = beginTest();
    // The panel can be destroyed during a wait; the pointer is then null and no member may be
    // touched.
    QPointer<AiServerPanelModel> self(this);
    // Results for values the owner has edited since are dropped.
    auto gone = [self, generation] { return !self || !self->engine() || self->stale(generation); };

    // Empty means the request failed, while a list with no names is a success and is handled
    // further down.
    std::optional<QStringList> listed;
    QString failure;
    try {
        auto listing = engine()->openAiCompat().listModels(current());
        listed = co_await std::move(listing);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (gone()) {
        if (self)
            endTest(generation, std::nullopt, false);
        co_return;
    }
    if (!listed) {
        endTest(generation, failure, false);
        co_return;
    }
    _listed.clear();
    // Blank and repeated names are dropped, the rest kept untrimmed: "a", " ", "a", "b" gives "a",
    // "b".
    for (const QString& name : *listed) {
        if (!trimmed(name).isEmpty() && !_listed.contains(name))
            _listed.append(name);
    }
    // Keeps the owner's choice while the server still offers it, otherwise takes the first name,
    // so a non-empty list always has a listed choice.
    if (!_chosen || !_listed.contains(*_chosen))
        _chosen = _listed.isEmpty() ? std::nullopt : std::optional<QString>(_listed.first());
    // Lets the form show the list while the prompt check is still running.
    emit changed();

    // Read again because the list may have changed the model. With an empty list this is the typed
    // name, so a server that lists nothing can still be tested.
    const OpenAiServer server = current();
    if (server.model.isEmpty()) {
        endTest(generation,
                QStringLiteral("Connected, but the server lists no models. Type the model’s name."), false);
        co_return;
    }
    std::optional<QString> reply;
    try {
        auto checking =
            checkServerPrompt(&engine()->openAiCompat(), &engine()->timers(), server, kPromptIdle);
        reply = co_await std::move(checking);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (gone()) {
        if (self)
            endTest(generation, std::nullopt, false);
        co_return;
    }
    if (!reply) {
        endTest(generation, failure, false);
        co_return;
    }
    // The reply is trimmed before it is cut, so leading blanks do not use up the 40 characters.
    endTest(generation,
            QStringLiteral("Connected · the model answered “") + shortened(trimmed(*reply), kShownReply) +
                QStringLiteral("”. Press Use."),
            true);
}

QCoro::Task<void> AiServerPanelModel::connectTyped() {
    return engine()->ai().connectOpenAiServer(current());
}

QString AiServerPanelModel::connectedToast() const {
    const OpenAiServer server = current();
    return QStringLiteral("Duz now thinks with ") + serverKindLabel(server.kind) + QStringLiteral(" (") +
           server.model + QStringLiteral(").");
}

QCoro::Task<void> AiServerPanelModel::forgetSaved() {
    return engine()->ai().forgetOpenAiServer();
}

} // namespace harlune::desk

#include "moc_ai_server_panel_model.cpp"
