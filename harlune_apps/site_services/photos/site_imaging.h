#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

// Turns a request for an uploaded picture into the file to send: a cleaned copy sized for the page that
// asks, or the upload itself where it is never converted. Optional for an app server: without it the
// uploads are sent as they are.
class SiteImaging {
public:
    virtual ~SiteImaging() = default;

    // The path of the file to serve for `fileName` in `uploadsFolder` at `width` pixels (none: the picture's
    // own size), or none when the picture cannot be served.
    virtual QCoro::Task<std::optional<QString>> sized(QString uploadsFolder, QString fileName,
                                                      std::optional<int> width) = 0;
};

} // namespace harlune
