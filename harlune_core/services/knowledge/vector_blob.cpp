/*
 * Converts vectors to and from their stored bytes and does the arithmetic that scoring them needs.
 */
#include "harlune_core/services/knowledge/vector_blob.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace harlune {

QByteArray vectorToBlob(const QList<float>& vector) {
    // The bytes can start uninitialized because the loop writes all of them.
    QByteArray blob(vector.size() * qsizetype(sizeof(float)), Qt::Uninitialized);
    char* out = blob.data();
    for (float value : vector) {
        quint32 bits = 0;
        // Copies the bits unchanged; reading a float through an integer pointer would be undefined
        // behaviour.
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, out);
        out += sizeof bits;
    }
    return blob;
}

QList<float> vectorFromBlob(const QByteArray& blob) {
    const qsizetype count = blob.size() / qsizetype(sizeof(float));
    QList<float> vector(count);
    const char* in = blob.constData();
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 bits = qFromLittleEndian<quint32>(in + i * 4);
        std::memcpy(&vector[i], &bits, sizeof bits);
    }
    return vector;
}

void scaleToUnitLength(QList<float>& vector) {
    // In double, because the square of a float such as 1e30 overflows a float.
    double sum = 0;
    for (float value : vector)
        sum += double(value) * double(value);
    const double norm = std::sqrt(sum);
    // Written this way round so that a NaN length returns here too.
    if (!(norm > 0))
        return;
    for (float& value : vector)
        value = float(double(value) / norm);
}

float dotProduct(const float* a, const float* b, qsizetype size) {
    // Eight independent sums: the compiler keeps them in vector registers, where one running sum would
    // force every addition to wait for the one before.
    float lanes[8] = {};
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        for (int lane = 0; lane < 8; ++lane)
            lanes[lane] += a[i + lane] * b[i + lane];
    }
    float sum = 0;
    for (float lane : lanes)
        sum += lane;
    // The rest after the full groups: with 19 values i stands at 16 and three remain. Below eight
    // values this loop does all the work.
    for (; i < size; ++i)
        sum += a[i] * b[i];
    return sum;
}

} // namespace harlune
