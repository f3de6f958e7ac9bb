/*
 * Answers true only when there is a session with a model and a workspace that allows
 * "website_manage"; lacking one of them means false.
 */
#include "brenvik_app/src/cloud/business/hub/management_choice.h"

#include "brenvik_app/src/cloud/session.h"

namespace brenvik {

bool ManagementChoice::showsHubFor(const CloudSession* session) {
    if (!session || !session->model())
        return false;
    const std::optional<Workspace>& workspace = session->workspace();
    return workspace && workspace->can(QStringLiteral("website_manage"));
}

} // namespace brenvik

#include "moc_management_choice.cpp"
