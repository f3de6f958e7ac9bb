#pragma once

#include "brenvik_app/src/cloud/business/qr_designer/qr_card_picture.h"

#include <QBrush>
#include <QRectF>
#include <QString>

class QPainter;

// The drawing steps of a card document, each painted into a canvas already scaled to millimetres, rotated
// and saved by the caller.
namespace brenvik::qr_card_steps {

/** @brief A value's text form: a string as it is, nothing for null or absent, other JSON as written. */
QString textOf(const Json* value);
/** @brief The field at `key`, or null when it is absent or null (a map that is no object has none). */
const Json* fieldOf(const Json& map, const char* key);
/** @brief The step's box ("x", "y", "w", "h", each 0 when absent). */
QRectF boxOf(const Json& step);
/** @brief True only for a JSON true. */
bool flagOf(const Json& step, const char* key);

/**
 * @brief The paint of a fill value against `box`: a linear gradient object (opacity not applied), else the
 * plain colour with its alpha times `opacity`.
 */
QBrush paintOf(const Json* value, const QRectF& box, double opacity);

/** @brief How many specks the grain draws over a box: at most 60000. */
int grainCount(double boxWidth, double boxHeight, double scale);

void paintRect(QPainter& canvas, const Json& step, bool docket);
void paintCircle(QPainter& canvas, const Json& step);
void paintImage(QPainter& canvas, const Json& step, const QrCardImages* images);
void paintPattern(QPainter& canvas, const Json& step);
/** @brief `unitsPerMm` snaps the module edges to whole canvas units. */
void paintQr(QPainter& canvas, const Json& step, double unitsPerMm);

} // namespace brenvik::qr_card_steps
