/*
 * Reads engine answers loosely, turns failures into sentences and sends the app-bound "business."
 * calls. Two readings of an answer sit side by side: engineCallLoose passes it through
 * engineAnswerMap, so a wrong type reads as an object without keys, while
 * RpcManagerExtrasApi::call passes it through extrasAnswer, which throws. A caught failure becomes
 * text in engineFailureText, and showOutcome can put that text on screen.
 */
#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_remote_ui/rpc/remote_link.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"

#include <cmath>
#include <optional>
#include <utility>

namespace brenvik {

Json engineAnswerMap(const Json& answer) {
    return answer.is_object() ? answer : Json::object();
}

QString engineText(const Json& object, const char* key, const QString& fallback) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return fallback;
    if (found->is_string())
        return platform::toQString(found->get<std::string>());
    return platform::dumpJsonQ(*found);
}

std::optional<qint64> engineWhole(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    if (found->is_number_integer())
        return found->get<qint64>();
    const double value = found->get<double>();
    // The cast below is undefined for a double outside qint64; 9.0e18 stays under its limit of
    // about 9.22e18.
    if (!std::isfinite(value) || std::abs(value) > 9.0e18)
        return std::nullopt;
    return static_cast<qint64>(value);
}

QCoro::Task<Json> engineCallLoose(EngineRpc rpc, QString method, Json params) {
    auto task = rpc.call(std::move(method), std::move(params));
    const Json answer = co_await std::move(task);
    co_return engineAnswerMap(answer);
}

QString engineFailureText(const std::exception_ptr& failure) {
    std::optional<QString> own;
    // Rethrowing is the way to recover the type behind the pointer, so `failure` must not be null.
    // Only a UserError fills `own`; for the rest apiErrorText gets none.
    try {
        std::rethrow_exception(failure);
    } catch (const platform::UserError& error) {
        own = error.message();
    } catch (...) {
    }
    return apiErrorText(failure, own);
}

void showOutcome(QQuickItem* context, harlune::ui::AppModel* model, const QString& text) {
    // A context with no messenger above it falls through to the model's toast, so the text is not
    // lost.
    if (context && harlune::ui::snackMessengerAbove(context))
        harlune::ui::showSnack(context, text);
    else if (model)
        model->toast(text);
}

ExtrasNotConnected::ExtrasNotConnected()
    : platform::UserError(QStringLiteral("Your business is not connected.")) {}

ManagerExtrasApi::Factory ManagerExtrasApi::make = [](harlune::ui::AppModel* model) {
    return std::unique_ptr<ManagerExtrasApi>(new RpcManagerExtrasApi(model));
};

Json extrasParams(const Json& params, qint64 app) {
    Json named = params.is_object() ? params : Json::object();
    named["app"] = app;
    return named;
}

Json extrasAnswer(Json answer) {
    if (!answer.is_object())
        throw EngineAnswerUnreadable();
    return answer;
}

QCoro::Task<Json> RpcManagerExtrasApi::call(QString name, qint64 app, Json params) const {
    // A null model and a model that is no RemoteLink both end up null here, and the awaiting
    // caller gets ExtrasNotConnected.
    auto* link = dynamic_cast<RemoteLink*>(_model);
    if (!link)
        throw ExtrasNotConnected();
    auto task = link->call(QStringLiteral("business.") + name, Json::array(), extrasParams(params, app));
    Json answer = co_await std::move(task);
    co_return extrasAnswer(std::move(answer));
}

} // namespace brenvik
