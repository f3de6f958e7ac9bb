#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

class RemoteLink;

// The business's engine is reached only over the remote link; any other model refuses with this.
class BusinessNotConnected : public platform::UserError {
public:
    BusinessNotConnected();
};

// The one front through which the business pages send the engine's "business.*", "menu.*",
// "deliveries.*" and like calls: named arguments only, and only when the model is the remote one.
class RpcBusinessApi {
public:
    // `model` may be null (no engine yet); it is checked on each call, not kept as a link.
    explicit RpcBusinessApi(harlune::ui::AppModel* model)
        : _model(model) {}

    // Sends `method` with no positional arguments and `named` as the named ones; the answer as sent.
    // Fails with BusinessNotConnected when the model is not the remote one.
    [[nodiscard]] QCoro::Task<Json> call(QString method, Json named = Json::object()) const;
    // The same, with an answer that is not an object read as an empty object.
    [[nodiscard]] QCoro::Task<Json> callMap(QString method, Json named = Json::object()) const;

    harlune::ui::AppModel* model() const { return _model; }

private:
    harlune::ui::AppModel* _model = nullptr;
};

} // namespace brenvik
