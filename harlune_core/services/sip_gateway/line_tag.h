#pragma once

#include <QString>

namespace harlune {

// The SIP gateway's account id of a stored own-number line: "line" followed by the line id.
QString lineTag(qint64 lineId);

} // namespace harlune
