#pragma once

// What every engine front of the business pages shares: the loose reading of an answer that should be an
// object, the sentence of a failure, and the manager extras, whose calls carry the business app's id.

#include "brenvik_remote_ui/services/engine_rpc.h"
#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// An object answer as it came; anything else (a list, a text, null) as an empty object.
Json engineAnswerMap(const Json& answer);

// The text of `key` in an answer object: a text as it is, another value as JSON, `fallback` when missing or
// null.
QString engineText(const Json& object, const char* key, const QString& fallback = {});
// A number of `key` cut to a whole number (3.7 reads 3); none when missing, not a number or not finite.
std::optional<qint64> engineWhole(const Json& object, const char* key);

// EngineRpc.call with the answer read by engineAnswerMap.
[[nodiscard]] QCoro::Task<Json> engineCallLoose(EngineRpc rpc, QString method, Json params = Json::object());

// The sentence of a failed engine or cloud call for the person: the cloud's message, the engine's own
// refusal, else the transport's sentence.
QString engineFailureText(const std::exception_ptr& failure);

// Tells the person how an engine action went: in the snack bar above `context`, else as the model's toast,
// else nowhere (both gone).
void showOutcome(QQuickItem* context, harlune::ui::AppModel* model, const QString& text);

// The manager extras front refuses with its own wording when there is no engine link.
class ExtrasNotConnected : public platform::UserError {
public:
    ExtrasNotConnected();
};

// The manager's reports, the QR designer and the website editor: "business." + a name, always for one app.
class ManagerExtrasApi {
public:
    virtual ~ManagerExtrasApi() = default;
    // "business." + `name` with `params` and "app" set to `app` (replacing one already there). The answer
    // must be an object; anything else fails with EngineAnswerUnreadable.
    [[nodiscard]] virtual QCoro::Task<Json> call(QString name, qint64 app,
                                                 Json params = Json::object()) const = 0;

    using Factory = std::function<std::unique_ptr<ManagerExtrasApi>(harlune::ui::AppModel*)>;
    // Replaceable: tests put a fake in its place.
    static Factory make;
};

// The extras over the model's remote link; it holds the model, not an EngineRpc, as its wording differs.
class RpcManagerExtrasApi : public ManagerExtrasApi {
public:
    explicit RpcManagerExtrasApi(harlune::ui::AppModel* model)
        : _model(model) {}
    [[nodiscard]] QCoro::Task<Json> call(QString name, qint64 app,
                                         Json params = Json::object()) const override;

private:
    harlune::ui::AppModel* _model = nullptr;
};

// The extras' named arguments: a copy of `params` (an object, else none) with "app" set.
Json extrasParams(const Json& params, qint64 app);
// The extras' answer when it is an object; throws EngineAnswerUnreadable otherwise.
Json extrasAnswer(Json answer);

} // namespace brenvik
