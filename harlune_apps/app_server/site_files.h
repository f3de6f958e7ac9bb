#pragma once

#include "harlune_apps/app_server/site_reply.h"
#include "harlune_apps/site_services/photos/site_imaging.h"
#include "platform/http/request.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

// Whether `name` is a stored picture's name: lower-case letters and digits and one picture extension, so
// that no folder, capital or other file type ever reaches the disk.
bool isStoredPictureName(const QString& name);
// The media type of a picture file by its extension, empty for any other file.
QByteArray pictureTypeOf(const QString& fileName);
// The width a page asked for in "w": a whole number, else none.
std::optional<int> requestedWidthOf(const QString& value);

// Answers the stored picture `name` (the path after "/files/") from `filesDir`: with `imaging`, its cleaned
// copy at the width of the query's "w"; without, the upload itself. Pictures never change under a name,
// so browsers may keep them a year. A bad name, a missing file or a picture that cannot be served is
// 404 "Not found".
QCoro::Task<void> sendFile(platform::http::Request request, SiteReply reply, QString name, QString filesDir,
                           SiteImaging* imaging);

} // namespace harlune
