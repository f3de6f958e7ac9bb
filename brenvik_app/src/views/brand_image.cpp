#include "brenvik_app/src/views/brand_image.h"

#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>

namespace brenvik {

// The one category of the shared views (others declare it).
Q_LOGGING_CATEGORY(lcViews, "brenvik.app.views")

namespace {

// Read on the GUI thread only: the views and the start-up share it.
QHash<QString, QImage>& cache() {
    static QHash<QString, QImage> images;
    return images;
}

} // namespace

QString businessLogoPath() {
    return QStringLiteral(":/brenvik_app/assets/branding/business.png");
}

QString generalLogoPath() {
    return QStringLiteral(":/brenvik_app/assets/branding/logo.png");
}

QImage brandImage(const QString& path) {
    auto found = cache().constFind(path);
    if (found != cache().constEnd())
        return *found;
    QImageReader reader(path);
    QImage image = reader.read();
    // A missing logo only shows the placeholder: worth a line in the log, never an error report.
    if (image.isNull())
        qCInfo(lcViews) << "brand image not loaded:" << path << reader.errorString();
    cache().insert(path, image);
    return image;
}

QCoro::Task<> precacheBrandImage() {
    co_await precacheBrandImage(businessLogoPath());
}

QCoro::Task<> precacheBrandImage(QString path) {
    brandImage(path);
    co_return;
}

} // namespace brenvik
