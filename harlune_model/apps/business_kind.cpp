/*
 * Passes the text unchanged to siteKindOf and returns its answer.
 */
#include "harlune_model/apps/business_kind.h"

#include "harlune_model/apps/site_kind.h"

namespace harlune {

std::string businessKindOf(std::string_view text) {
    return siteKindOf(text);
}

} // namespace harlune
