#pragma once

#include "harlune_model/apps/app_spec.h"
#include "platform/json/json.h"

#include <QString>

#include <set>
#include <string>

namespace harlune {

// The one description of the app that the site's pages, the manager page and the staff sections are drawn
// from. Privileged callers (the manager, staff working in a section) get the whole layout; everyone else
// only the tables, fields and pages the public may see or add to, and no printer settings. The layout's
// template core is never sent.
Json pageSpec(bool privileged, const AppSpec& spec);

// The public assistant audiences the site switched on (site setting "mcp": comma list, trimmed, blanks
// dropped).
std::set<std::string> mcpAudiences(const AppSpec& spec);

// Whether customer accounts are on: the extra "accounts" on a site with an orders table, or customers
// among the assistant audiences; either way only while the secret that signs their sessions is long
// enough to be worth trusting (16 characters).
bool customersOn(const AppSpec& spec, const QString& signingSecret);

} // namespace harlune
