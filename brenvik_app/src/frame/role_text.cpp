/*
 * Requests a Persian label for both Persian wordings, and sets the second flag only for
 * "faDigits".
 */
#include "brenvik_app/src/frame/role_text.h"

namespace brenvik {

QString shownRoleLabel(const AppRole& role, const QString& wording) {
    const bool persian = wording == u"fa" || wording == u"faDigits";
    return role.roleLabel(persian, wording == u"faDigits");
}

} // namespace brenvik
