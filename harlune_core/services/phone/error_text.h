#pragma once

#include <QString>

namespace harlune {

// The sentence a person sees for a failure text of the SIP service or of a phone provider.
QString errorText(const QString& failure);

} // namespace harlune
