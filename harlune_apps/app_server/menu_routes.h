#pragma once

#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/callback_failures.h"

#include <QCoroTask>
#include <QString>

namespace harlune {

struct AppServerHooks;

// "_availability": the manager, the kitchen and the counter mark dishes or whole categories sold out or
// off the menu and put them back. Answered before the write limit, as the kitchen's taps are many.
class MenuAvailabilityRoutes {
public:
    QCoro::Task<bool> routes(ApiRequest call);
};

// The manager's menu work: a dish's option groups ("_dish-options"), reading a menu from photographs or
// text with the AI and saving the dishes found ("_menu/read", "_menu/save"), and filling a table from a
// photograph ("_import/<table>"). Every refusal is answered before any body is read; bodies are read with
// their own limits before JSON decoding, the picture counted while it streams.
class MenuRoutes {
public:
    static constexpr qsizetype maxMenuReadBytes = 16 * 1024 * 1024;
    static constexpr qsizetype maxMenuSaveBytes = 4 * 1024 * 1024;
    static constexpr qint64 maxPictureBytes = 12 * 1024 * 1024;
    static constexpr int maxPages = 4;
    static constexpr int maxDishes = 600;

    // The hooks are read at each request (the apps manager may fill them in later); `log` takes one line
    // per unexpected callback failure (standard error when empty).
    MenuRoutes(AppServerHooks& hooks, FailureLog log);

    // Answers POST "_import/…", POST "_menu/…" and "_dish-options" and gives true; false otherwise.
    QCoro::Task<bool> routes(ApiRequest call);

private:
    QCoro::Task<void> dishOptions(ApiRequest call);
    QCoro::Task<void> menuRead(ApiRequest call);
    QCoro::Task<void> menuSave(ApiRequest call);
    QCoro::Task<void> rowsFromPicture(ApiRequest call);

    AppServerHooks& _hooks;
    CallbackFailures _failures;
};

} // namespace harlune
