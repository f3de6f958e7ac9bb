#pragma once

#include "brenvik_app/src/prefs.h"
#include "brenvik_app/src/root/cloud_session_port.h"

namespace brenvik {

class ControlApi;

// The cloud session until the cloud client is part of the build: it signs nobody in and keeps what links
// leave for the real one. An invitation goes to the preferences, where the cloud client's restore finds
// it; a sign-in token is refused, so the caller leaves its link pending for that restore.
class MinimalCloudSession : public CloudSessionPort {
public:
    MinimalCloudSession(std::unique_ptr<ControlApi> api, Prefs prefs);
    ~MinimalCloudSession() override;

    QCoro::Task<void> restore() override;
    void dispose() override { _disposed = true; }
    void openAddBusiness() override { _addBusinessAsked = true; }
    QCoro::Task<void> signInWithToken(QString token) override;
    QCoro::Task<void> acceptPendingInvite(QString token) override;
    void notify() override {}

    std::optional<SessionWorkspace> currentWorkspace() const override { return std::nullopt; }
    bool businessUsesEnglish() const override { return false; }
    bool inAgreementStage() const override { return false; }
    void enterWorkspace(SessionWorkspace /*workspace*/, bool /*keepSection*/) override {}

    bool addBusinessAsked() const { return _addBusinessAsked; }
    bool disposed() const { return _disposed; }

    // The factory the root uses when none is given.
    static CloudSessionFactory factory();

private:
    std::unique_ptr<ControlApi> _api;
    Prefs _prefs;
    bool _addBusinessAsked = false;
    bool _disposed = false;
};

} // namespace brenvik
