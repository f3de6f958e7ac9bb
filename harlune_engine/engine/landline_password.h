#pragma once

#include <QByteArray>
#include <QString>

namespace harlune {

// The password a landline's gateway box signs in with: 18 bytes from the system's secure random source in
// base64url, with everything but letters and digits taken out (24 characters at most).
QString newLandlinePassword();
// The same from given bytes.
QString landlinePasswordFrom(const QByteArray& bytes);

} // namespace harlune
