#include "harlune_apps/site_services/photos/image_site_imaging.h"

#include "harlune_apps/site_services/photos/photo_sizes.h"

#include <utility>

namespace harlune {

namespace {

// "/srv/up/" and "/srv/up" are one folder.
QString folderKeyOf(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

ImageSiteImaging::ImageSiteImaging() = default;
ImageSiteImaging::~ImageSiteImaging() = default;

std::shared_ptr<PhotoSizes> ImageSiteImaging::photoSizes(const QString& uploadsFolder) {
    const QString key = folderKeyOf(uploadsFolder);
    std::shared_ptr<PhotoSizes>& sizes = _folders[key];
    if (!sizes)
        sizes = std::make_shared<PhotoSizes>(key);
    return sizes;
}

QCoro::Task<std::optional<QString>> ImageSiteImaging::sized(QString uploadsFolder, QString fileName,
                                                            std::optional<int> width) {
    // Held here so that the folder's state outlives the conversion even if the service goes first.
    std::shared_ptr<PhotoSizes> sizes = photoSizes(uploadsFolder);
    co_return co_await sizes->file(std::move(fileName), width);
}

} // namespace harlune
