#include "harlune_core/services/knowledge/vector_index.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/knowledge/sqlite_rows.h"

#include <QtEndian>

#include <cstring>

namespace harlune {

namespace {

void appendFloats(std::vector<float>& matrix, const char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        const quint32 bits = qFromLittleEndian<quint32>(bytes + i * 4);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        matrix.push_back(value);
    }
}

} // namespace

void VectorIndex::load(Db& db) {
    // Stepped directly: a hundred thousand blobs copied into rows first would double the memory it takes.
    SqliteRows stored(db, "SELECT id, source_id, vec FROM kn_chunks WHERE vec IS NOT NULL ORDER BY id");
    chunkIds.clear();
    sourceIds.clear();
    matrix.clear();
    dim = 0;
    loaded = false;
    bool first = true;
    while (stored.next()) {
        int bytes = 0;
        const char* blob = stored.bytes(2, &bytes);
        if (first) {
            first = false;
            dim = bytes / 4;
            const qint64 count = db.count(QStringLiteral("kn_chunks"), {QStringLiteral("vec IS NOT NULL")});
            matrix.reserve(size_t(count) * size_t(dim));
        }
        if (dim == 0 || bytes != dim * 4 || !blob)
            continue;
        appendFloats(matrix, blob, dim);
        chunkIds.append(stored.integer(0));
        sourceIds.append(stored.integer(1));
    }
    loaded = true;
}

void VectorIndex::dropSource(qint64 sourceId) {
    qsizetype kept = 0;
    for (qsizetype i = 0; i < rows(); ++i) {
        if (sourceIds.at(i) == sourceId)
            continue;
        if (kept != i) {
            chunkIds[kept] = chunkIds.at(i);
            sourceIds[kept] = sourceIds.at(i);
            std::memmove(matrix.data() + kept * dim, row(i), size_t(dim) * sizeof(float));
        }
        ++kept;
    }
    chunkIds.resize(kept);
    sourceIds.resize(kept);
    matrix.resize(size_t(kept) * size_t(dim));
}

} // namespace harlune
