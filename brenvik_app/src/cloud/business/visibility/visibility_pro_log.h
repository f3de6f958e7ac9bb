#pragma once

#include <QString>

namespace brenvik {

// Notes a Pro request that failed, by what it was and the failure's status code only: the cloud's
// sentences may carry the owner's address or a payment link, which stay out of the log.
void noteProFailure(const char* what, int status);
// Notes something the panel refused to do (a checkout link it would not open, a link not offered).
void noteProRefusal(const char* what);

} // namespace brenvik
