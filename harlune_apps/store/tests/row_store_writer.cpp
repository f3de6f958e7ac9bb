// Adds records to a database file until it is killed: alternately one keyed record in "orders" and one
// batch of three records in "lines" in a row transaction. After each write the database acknowledged it
// prints "key <key>" or "batch <id>" and flushes, so a crash test knows what must survive. A repeat of an
// already acknowledged key must be refused; were it taken, "duplicate accepted" is printed.
//
//     row_store_writer <database file> <run name>

#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

namespace {

QString jsonText(const Json& value) {
    return platform::dumpJsonQ(value);
}

void acknowledge(const char* what, const QString& name) {
    std::printf("%s %s\n", what, name.toUtf8().constData());
    std::fflush(stdout);
}

QCoro::Task<void> writeLoop(harlune::SqliteRowStore& rows, QString run) {
    for (qint64 i = 0;; ++i) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QString key = QStringLiteral("%1-%2").arg(run).arg(i);
        // Built apart: g++ 12 miscompiles a braced list inside a co_await expression.
        const QString record = jsonText({{"_key", key.toStdString()}, {"n", i}});
        co_await rows.add(1, QStringLiteral("orders"), record, now, now);
        acknowledge("key", key);

        if (i > 0) {
            const QString earlier = QStringLiteral("%1-%2").arg(run).arg(i - 1);
            const QString repeat = jsonText({{"_key", earlier.toStdString()}});
            try {
                co_await rows.add(1, QStringLiteral("orders"), repeat, now, now);
                acknowledge("duplicate", QStringLiteral("accepted"));
            } catch (const harlune::DbError&) {
            }
        }

        const QString batch = QStringLiteral("%1-b%2").arg(run).arg(i);
        auto lines = [batch, now](harlune::RowStore& inside) -> QCoro::Task<void> {
            for (int line = 0; line < 3; ++line) {
                const QString text = jsonText({{"batch", batch.toStdString()}, {"line", line}});
                co_await inside.add(1, QStringLiteral("lines"), text, now, now);
            }
        };
        co_await rows.transaction(lines);
        acknowledge("batch", batch);
    }
}

// Ends the program when the loop fails (a database that cannot be written, an app row missing).
QCoro::Task<void> writeForever(harlune::SqliteRowStore& rows, QString run) {
    try {
        co_await writeLoop(rows, std::move(run));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "row_store_writer: %s\n", error.what());
    }
    QCoreApplication::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: row_store_writer <database file> <run name>\n");
        return 2;
    }
    try {
        auto db = harlune::Db::openFile(QString::fromLocal8Bit(argv[1]));
        harlune::SqliteRowStore& rows = harlune::SqliteRowStore::of(*db);
        QCoro::Task<void> writing = writeForever(rows, QString::fromLocal8Bit(argv[2]));
        // Nothing suspends on a connection of its own, so the loop runs until the process is killed; when it
        // has ended already, it failed.
        return writing.isReady() ? 1 : app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "row_store_writer: %s\n", error.what());
        return 1;
    }
}
