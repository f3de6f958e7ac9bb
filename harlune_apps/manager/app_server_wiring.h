#pragma once

#include "platform/core/user_error.h"

#include <QString>

#include <memory>

namespace harlune {

class AppData;
class AppServer;
class AppsManager;
class TableChat;

// A site-address or photo service this engine does not have; the sentence says so.
class AddressError : public platform::UserError {
public:
    using platform::UserError::UserError;
};

// One started app: its data (the server keeps a reference to it), its server and the table chat that
// answers the server's chat routes. Declared in this order so the server goes before the data it uses.
struct RunningApp {
    std::unique_ptr<AppData> data;
    std::unique_ptr<AppServer> server;
    std::unique_ptr<TableChat> chat;

    RunningApp();
    ~RunningApp();
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;

    bool listening() const;
};

// Hands the server of app `appId` the manager's services and hooks: the site reaching back into the
// manager, the engine assistant's endpoints and, for an app with a website, the public assistant side.
void wireServer(AppsManager& manager, RunningApp& running, qint64 appId, bool website);

} // namespace harlune
