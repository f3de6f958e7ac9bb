#pragma once

#include "brenvik_app/src/root/cloud_session_port.h"

namespace brenvik {

class CloudSession;

// The cloud mode's session as the root drives it: the cloud client's session, made over the root's sign-in
// keeper, with the root's calls passed through.
class RootCloudSession : public CloudSessionPort {
public:
    RootCloudSession(std::unique_ptr<ControlApi> api, Prefs prefs, Auth& auth);
    ~RootCloudSession() override;

    QCoro::Task<void> restore() override;
    void dispose() override;
    void openAddBusiness() override;
    QCoro::Task<void> signInWithToken(QString token) override;
    QCoro::Task<void> acceptPendingInvite(QString token) override;
    void notify() override;

    std::optional<SessionWorkspace> currentWorkspace() const override;
    bool businessUsesEnglish() const override;
    bool inAgreementStage() const override;
    void enterWorkspace(SessionWorkspace workspace, bool keepSection) override;

    CloudSession* session() const override { return _session.get(); }

    // The factory the root uses when none is given.
    static CloudSessionFactory factory();

private:
    std::unique_ptr<CloudSession> _session;
};

} // namespace brenvik
