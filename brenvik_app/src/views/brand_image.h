#pragma once

#include <QCoroTask>
#include <QImage>
#include <QString>

namespace brenvik {

/** @brief Resource paths of the two logos shipped with the application. */
QString businessLogoPath();
QString generalLogoPath();

/**
 * @brief The decoded logo at `path`, from the process-wide cache (decoded on first use); a null image when
 * it is missing or broken, which is remembered too, so a broken file is read only once.
 */
QImage brandImage(const QString& path);

/**
 * @brief Decodes the business logo into the cache so the first brand draws it without a blank frame. Never
 * fails and never waits on a missing or broken file.
 */
QCoro::Task<> precacheBrandImage();
/** @brief The same for the logo at `path`. */
QCoro::Task<> precacheBrandImage(QString path);

} // namespace brenvik
