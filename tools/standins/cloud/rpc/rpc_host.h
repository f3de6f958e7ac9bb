#pragma once

#include "tools/standins/cloud/rpc/rpc_methods.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace platform {
class Notifier;
}

namespace cloud_standin {

// The engine behind the remote link: its methods, its model and state, and what the HTTP side routes
// next to the socket reach of it. Without one the socket is only admitted.
class RpcHost {
public:
    virtual ~RpcHost() = default;

    virtual const RpcMethods& methods() const = 0;
    virtual harlune::ui::AppModel& model() = 0;
    // Tells of every change of the engine's state.
    virtual platform::Notifier& changes() = 0;
    virtual UploadStore& uploads() = 0;
    // The whole state as the link's snapshots carry it: an object of the state keys.
    virtual Json snapshot() = 0;
    // The file of a call recording by its reference, or none.
    virtual std::optional<QString> recordingFile(const QString& ref) const = 0;
    // The answers of "/table-setup" and "/menu-photos": the "result"; a platform::UserError refuses with
    // its sentence.
    virtual QCoro::Task<Json> tableSetup(Json body) = 0;
    virtual QCoro::Task<Json> menuPhotos(Json body) = 0;
};

} // namespace cloud_standin
