// The slots live with the cloud client, which takes the links out of them; the app-link handler of the
// root only fills them.
#include "brenvik_app/src/cloud/email_link.h"

namespace brenvik {

std::optional<EmailLink>& pendingSignInLink() {
    static std::optional<EmailLink> slot;
    return slot;
}

std::optional<EmailLink>& pendingTransferLink() {
    static std::optional<EmailLink> slot;
    return slot;
}

} // namespace brenvik
