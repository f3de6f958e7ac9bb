#include "platform/core/user_error.h"
#include "platform/push/push_client.h"

namespace platform {

namespace {

// No push service reaches a Linux desktop: nothing ever arrives, and the permission to ring this computer
// is never granted, so a registration finds no token and forgets the account instead of retrying.
class SystemPushClient final : public PushClient {
public:
    QCoro::Task<void> start() override { co_return; }
    QCoro::Task<PushPermission> permission() override { co_return PushPermission::notDetermined; }
    QCoro::Task<PushPermission> requestPermission(PushPermissionAsk) override {
        co_return PushPermission::notDetermined;
    }
    QCoro::Task<std::optional<QString>> platformToken() override { co_return std::nullopt; }
    QCoro::Task<QString> token() override {
        throw UserError(QStringLiteral("This computer has no push service."));
        co_return QString();
    }
    QCoro::Task<std::optional<PushMessage>> launchMessage() override { co_return std::nullopt; }
};

} // namespace

std::unique_ptr<PushClient> makeSystemPushClient() {
    return std::make_unique<SystemPushClient>();
}

} // namespace platform
