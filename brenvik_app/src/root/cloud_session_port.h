#pragma once

#include "brenvik_app/src/screen_locale.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace brenvik {

class Auth;
class CloudSession;
class ControlApi;
class Prefs;

// The root's door to the cloud session of cloud mode: the calls the root state and the app links make on
// it. The session itself belongs to the cloud client; the root only makes it, drives these calls and drops
// it when the mode leaves cloud.
class CloudSessionPort {
public:
    virtual ~CloudSessionPort() = default;

    // Signs in again with what was stored (and picks up the links left pending for it).
    virtual QCoro::Task<void> restore() = 0;
    // Stops its work; no call reaches it afterwards.
    virtual void dispose() = 0;
    // Steers the session towards adding a business.
    virtual void openAddBusiness() = 0;
    // Signs in with a one-time token from a link; throws when that fails.
    virtual QCoro::Task<void> signInWithToken(QString token) = 0;
    // Accepts an invitation token for the signed-in person.
    virtual QCoro::Task<void> acceptPendingInvite(QString token) = 0;
    // Tells the session's pages that something they read changed (a pending transfer link).
    virtual void notify() = 0;

    // None without an open workspace.
    virtual std::optional<SessionWorkspace> currentWorkspace() const = 0;
    // Whether the open business is worded in English although its country would not be.
    virtual bool businessUsesEnglish() const = 0;
    // Whether the session waits for the person to accept the terms of the open workspace.
    virtual bool inAgreementStage() const = 0;
    virtual void enterWorkspace(SessionWorkspace workspace, bool keepSection) = 0;

    // The cloud client's session the cloud page shows; none where no view shows one.
    virtual CloudSession* session() const { return nullptr; }
};

// Makes the session of a cloud mode: its own API client (on the root's API base, app "business"), the
// preferences and the sign-in keeper. Shared: a restore under way keeps the session alive after the root
// dropped it.
using CloudSessionFactory = std::function<std::shared_ptr<CloudSessionPort>(std::unique_ptr<ControlApi> api,
                                                                            Prefs prefs, Auth& auth)>;

} // namespace brenvik
