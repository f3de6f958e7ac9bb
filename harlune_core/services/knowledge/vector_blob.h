#pragma once

#include <QByteArray>
#include <QList>

namespace harlune {

// Vectors as the knowledge tables keep them: 32-bit floats, little-endian, one after the other, no header.
QByteArray vectorToBlob(const QList<float>& vector);
// The floats of a stored blob; a trailing part shorter than 4 bytes is ignored.
QList<float> vectorFromBlob(const QByteArray& blob);

// Scales to Euclidean length 1 in place, so that a dot product of two vectors is their cosine. An all-zero
// vector stays as it is.
void scaleToUnitLength(QList<float>& vector);

// The dot product over the first `size` values of both.
float dotProduct(const float* a, const float* b, qsizetype size);

} // namespace harlune
