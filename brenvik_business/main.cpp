#include "harlune_core/data/db.h"

#include <QCoreApplication>
#include <QTextStream>

// Until the start-up sequence exists, the program prepares the engine database and reports it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Brenvik Business"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        auto db = harlune::Db::open();
        out << "Engine database: " << db->path() << "\n"
            << "Schema version: " << db->userVersion() << "\n";
        return 0;
    } catch (const platform::UserError& error) {
        err << error.message() << "\n";
        return 1;
    }
}
