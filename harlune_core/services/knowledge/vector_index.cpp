#include "harlune_core/services/knowledge/vector_index.h"

#include "harlune_core/data/db.h"

#include <QtEndian>

#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace harlune {

namespace {

struct StatementFree {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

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
    sqlite3_stmt* raw = nullptr;
    const char* sql = "SELECT id, source_id, vec FROM kn_chunks WHERE vec IS NOT NULL ORDER BY id";
    if (int code = sqlite3_prepare_v2(db.handle(), sql, -1, &raw, nullptr); code != SQLITE_OK)
        throw DbError(QStringLiteral("Reading the stored vectors failed: %1")
                          .arg(QString::fromUtf8(sqlite3_errmsg(db.handle()))),
                      code);
    std::unique_ptr<sqlite3_stmt, StatementFree> statement(raw);
    chunkIds.clear();
    sourceIds.clear();
    matrix.clear();
    dim = 0;
    loaded = false;
    bool first = true;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const int bytes = sqlite3_column_bytes(statement.get(), 2);
        const char* blob = static_cast<const char*>(sqlite3_column_blob(statement.get(), 2));
        if (first) {
            first = false;
            dim = bytes / 4;
            const qint64 stored = db.count(QStringLiteral("kn_chunks"), {QStringLiteral("vec IS NOT NULL")});
            matrix.reserve(size_t(stored) * size_t(dim));
        }
        if (dim == 0 || bytes != dim * 4 || !blob)
            continue;
        appendFloats(matrix, blob, dim);
        chunkIds.append(sqlite3_column_int64(statement.get(), 0));
        sourceIds.append(sqlite3_column_int64(statement.get(), 1));
    }
    if (code != SQLITE_DONE)
        throw DbError(QStringLiteral("Reading the stored vectors failed: %1")
                          .arg(QString::fromUtf8(sqlite3_errmsg(db.handle()))),
                      code);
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
