#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>

#include <functional>

namespace harlune {

class AppData;
class ScreenBoard;

// The two read routes the site's own pages start from: "_spec", the app's description as the caller may
// see it with the switches that pick the page's panels, and "_screen/board", the orders a kitchen or
// counter TV shows to a screen that knows the site's code. Neither reads a body; both take any method.
class PageSetupRoutes {
public:
    // The secret that signs customer sessions, read at each request (it may change while running).
    using SecretSource = std::function<QString()>;

    // The board (and its code) must outlive the routes.
    PageSetupRoutes(ScreenBoard& board, SecretSource customerSecret);

    // Answers "_spec" and "_screen/board" and gives true; false (nothing written) for other paths.
    QCoro::Task<bool> routes(ApiRequest call);

    // The "_spec" answer for this caller over this data.
    QCoro::Task<Json> pageSetup(ApiCaller caller, AppData& data);

private:
    QCoro::Task<void> screenBoard(ApiRequest call);

    ScreenBoard& _board;
    SecretSource _customerSecret;
};

} // namespace harlune
