#pragma once

#include "harlune_apps/site_services/photos/site_imaging.h"

#include <QString>

#include <map>
#include <memory>

namespace harlune {

class PhotoSizes;

// The site imaging service over Qt's image codecs. The engine makes one and hands it to every app server
// it starts, so that each uploads folder has one set of pending conversions and failures however many
// requests and sites reach it. Used on the event loop only.
class ImageSiteImaging : public SiteImaging {
public:
    ImageSiteImaging();
    ~ImageSiteImaging() override;
    ImageSiteImaging(const ImageSiteImaging&) = delete;
    ImageSiteImaging& operator=(const ImageSiteImaging&) = delete;

    QCoro::Task<std::optional<QString>> sized(QString uploadsFolder, QString fileName,
                                              std::optional<int> width) override;

    // The photo sizes of one uploads folder, made on first use and kept for the life of the service.
    std::shared_ptr<PhotoSizes> photoSizes(const QString& uploadsFolder);

private:
    std::map<QString, std::shared_ptr<PhotoSizes>> _folders;
};

} // namespace harlune
