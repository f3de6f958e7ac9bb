#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace brenvik {

class Auth;
class CloudSessionPort;

// The calls the root state makes on push messaging. Push itself is not part of this build yet: this base
// is its idle form, which takes every call and does nothing.
class PushPort {
public:
    using BusinessOpener = std::function<QCoro::Task<void>()>;
    using CustomerOpener = std::function<QCoro::Task<void>(std::optional<QUrl> link)>;

    virtual ~PushPort() = default;

    // What a tapped message opens: the business side, or the customer website.
    virtual void setOpeners(BusinessOpener /*business*/, CustomerOpener /*customer*/) {}
    virtual void clearOpeners() {}
    // Binds push to the sign-in (null: none).
    virtual void useAuth(Auth* /*auth*/) {}
    // Binds push to the cloud session (null: none).
    virtual void useSession(CloudSessionPort* /*session*/) {}
    virtual void accountSeen(const QString& /*accountId*/) {}
};

} // namespace brenvik
