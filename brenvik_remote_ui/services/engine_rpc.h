#pragma once

#include "platform/core/user_error.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// An engine answer that should have been an object and was something else.
class EngineAnswerUnreadable : public platform::UserError {
public:
    EngineAnswerUnreadable();
};

// The engine calls of the offers, loyalty and customers screens: one named call through the app model's
// remote link; any other model refuses with BusinessNotConnected, as the business front does.
class EngineRpc {
public:
    // `model` may be null (no engine yet); it is checked on each call.
    explicit EngineRpc(harlune::ui::AppModel* model)
        : _model(model) {}

    [[nodiscard]] QCoro::Task<Json> call(QString method, Json params = Json::object()) const;

    harlune::ui::AppModel* model() const { return _model; }

private:
    harlune::ui::AppModel* _model = nullptr;
};

// The call whose answer must be an object; anything else fails with EngineAnswerUnreadable.
[[nodiscard]] QCoro::Task<Json> engineCallMap(EngineRpc rpc, QString method, Json params = Json::object());

} // namespace brenvik
