#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <functional>
#include <optional>
#include <variant>

namespace platform {

// What an Apple ID request asks the person to share.
enum class AppleIdScope { fullName, email };

struct AppleIdRequest {
    QList<AppleIdScope> scopes;
    QString nonce;
    QString state;
    // The window the system shows its sheet on.
    QPointer<QWindow> anchor;
};

// What the system hands back after a completed sign-in; any part may be missing.
struct AppleIdCredential {
    // False for a credential of another kind (a saved password, say).
    bool appleId = true;
    std::optional<QString> state;
    std::optional<QByteArray> identityToken;
    std::optional<QByteArray> authorizationCode;
    // Already formatted by the system's name formatter.
    std::optional<QString> fullName;
};

// A request that ended without a credential.
struct AppleIdError {
    // Code of the system's authorization errors where the person closed the sheet.
    static constexpr int canceledCode = 1001;

    // False for an error from elsewhere than the authorization service.
    bool authorizationError = true;
    int code = 0;
};

using AppleIdOutcome = std::variant<AppleIdCredential, AppleIdError>;

// The system's Sign in with Apple. `perform` returns at once; `done` is called once, later, on the event
// loop's thread.
class AppleIdAuthorizer {
public:
    using Done = std::function<void(AppleIdOutcome)>;

    virtual ~AppleIdAuthorizer() = default;
    virtual void perform(AppleIdRequest request, Done done) = 0;
};

// This system has no Sign in with Apple: every request ends in an error that is not a cancellation.
class UnavailableAppleIdAuthorizer : public AppleIdAuthorizer {
public:
    // The system's code for a failed authorization.
    static constexpr int failedCode = 1004;

    void perform(AppleIdRequest request, Done done) override;
};

// The application's windows a system sheet may be shown on.
class AppWindowProvider {
public:
    virtual ~AppWindowProvider() = default;
    // The window that receives key input, or none.
    virtual QWindow* keyWindow() const = 0;
    // The application's main window, or none.
    virtual QWindow* mainWindow() const = 0;
};

// Over the Qt application: the focused window, and the first visible top-level window.
class GuiAppWindowProvider : public AppWindowProvider {
public:
    QWindow* keyWindow() const override;
    QWindow* mainWindow() const override;
};

} // namespace platform
