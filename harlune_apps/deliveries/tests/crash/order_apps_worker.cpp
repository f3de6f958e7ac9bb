// Works a delivery site's orders until it is killed: adds an order, saves a receipt as an order, gives
// the order to the driver, reports its steps, plans the driver's run, holds or puts back a menu category
// and renames a staff member, again and again. After each call returns it prints one line saying what it
// did and flushes, so the crash test knows which changes must have survived.
//
//     order_apps_worker <database file> <files folder> <run name>

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/deliveries/deliveries.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/deliveries/receipt_draft.h"
#include "harlune_apps/deliveries/tests/crash/crash_site.h"
#include "harlune_apps/order_apps/menu_availability.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "harlune_core/data/db.h"
#include "platform/async/clock.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using namespace harlune;

// Standard output to a pipe is buffered in blocks, so without the flush a kill would lose lines
// for changes already made. Call this after the change has been awaited, since the test takes a
// line as proof that it was stored.
void acknowledge(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A JPEG as far as the photo checks look: the two bytes of its start, then some bytes of picture.
QString photoOf(const QString& run, qint64 i) {
    // The length is passed because the bytes are data rather than text. Run "r3" and round 7 add
    // "r37" forty times, 120 bytes after these four.
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    bytes += (run + QString::number(i)).toUtf8().repeated(40);
    return QString::fromLatin1(bytes.toBase64());
}

// The values go round in fixed ranges: phones end in 100 to 899, so round 800 is back at 100, and
// house numbers run from 1 to 90. The item id alternates between 1 and 2, the two pizzas the test
// stores first.
QCoro::Task<qint64> addOrder(AppData& data, qint64 i) {
    Json order{{"name", "Guest " + std::to_string(i)},
               {"phone", "07700 900" + std::to_string(100 + i % 800)},
               {"type", "Delivery"},
               {"address", std::to_string(i % 90 + 1) + " Quay St"},
               {"postcode", "SW1A 1AA"},
               {"items", Json::array({Json{{"id", 1 + i % 2}, {"qty", 1}}})}};
    // Rounds start at 0 in every run, so later runs add orders with the same contents as earlier
    // ones; dedupe is off for them.
    AddOptions options{.manager = true, .dedupe = false};
    co_return co_await data.add(QStringLiteral("orders"), std::move(order), std::move(options));
}

QCoro::Task<qint64> saveReceipt(Deliveries& deliveries, const QString& run, qint64 i) {
    ReceiptDraft draft;
    draft.platform = QStringLiteral("Just Eat");
    // The test finds this reference, such as "r3-7", as the third word of the "receipt" line and
    // compares it with the stored one.
    draft.ref = QStringLiteral("%1-%2").arg(run).arg(i);
    draft.name = QStringLiteral("Receipt Guest");
    draft.phone = QStringLiteral("07700900123");
    draft.address = QStringLiteral("9 Dock Rd");
    draft.postcode = QStringLiteral("SW1A 2AA");
    ReceiptLine line;
    line.name = QStringLiteral("Margherita");
    line.qty = 1;
    line.pricePence = 900;
    draft.items.push_back(line);
    // Matches the single line above: 1 at 900 pence.
    draft.totalPence = 900;
    draft.check();
    QStringList photos{photoOf(run, i)};
    const Deliveries::ReceiptSaved saved =
        co_await deliveries.addFromReceipt(std::move(draft), std::move(photos), QStringLiteral("Kim"),
                                           QStringLiteral("site-2"), QStringLiteral("kitchen"));
    co_return saved.id;
}

// Creates the staff in the first run only; later runs find them in the database. The order
// matters, because workLoop acts as member 1 for Dan and renames member 2, Kim.
QCoro::Task<void> setUpStaff(StaffStore& staff) {
    if (!(co_await staff.all()).empty())
        co_return;
    StaffStore::SaveOptions driver{.password = QStringLiteral("drive-safely-1")};
    co_await staff.save(QStringLiteral("dan@example.com"), QStringLiteral("Dan"), QStringLiteral("driver"),
                        std::move(driver));
    StaffStore::SaveOptions kitchen{.password = QStringLiteral("cook-well-22")};
    co_await staff.save(QStringLiteral("kitchen-screen"), QStringLiteral("Kim"), QStringLiteral("kitchen"),
                        std::move(kitchen));
}

// The strings are taken by value because the coroutine outlives the temporaries main passes in.
// The database is held by reference and must outlive the loop.
QCoro::Task<void> workLoop(Db& db, QString files, QString run) {
    platform::SystemClock clock;
    AppData data(SqliteRowStore::of(db), db, 1, AppSpec::fromJson(Json::parse(crashSiteLayout())), clock);
    auto services = std::make_shared<DeliveryServices>();
    Deliveries deliveries(data, files, services);
    MenuAvailability menu(data);
    StaffStore staff(db, 1, QStringLiteral("crash-test-secret"));
    co_await setUpStaff(staff);
    const DriverWho dan = DriverWho::site(1, QStringLiteral("Dan"));

    for (qint64 i = 0;; ++i) {
        const qint64 id = co_await addOrder(data, i);
        acknowledge(QStringLiteral("order %1").arg(id));

        const qint64 fromReceipt = co_await saveReceipt(deliveries, run, i);
        acknowledge(QStringLiteral("receipt %1 %2-%3").arg(fromReceipt).arg(run).arg(i));

        // A copy is moved into the call, so that dan.id is still there for replan below.
        std::optional<QString> driver = dan.id;
        co_await deliveries.assign(id, std::move(driver), QStringLiteral("Manager"));
        acknowledge(QStringLiteral("assign %1").arg(id));

        co_await deliveries.markStep(id, QStringLiteral("picked"), dan);
        acknowledge(QStringLiteral("picked %1").arg(id));
        // Orders from odd rounds stay out for delivery, which leaves the planner open stops and
        // the test both end states.
        if (i % 2 == 0) {
            co_await deliveries.markStep(id, QStringLiteral("delivered"), dan);
            acknowledge(QStringLiteral("delivered %1").arg(id));
        }

        co_await deliveries.replan(dan.id, true);
        acknowledge(QStringLiteral("replan"));

        // Even rounds hold the category as "off"; odd rounds pass no kind, which puts it back.
        std::optional<QString> kind;
        if (i % 2 == 0)
            kind = QStringLiteral("off");
        co_await menu.setCategory(QStringLiteral("Pizza"), QStringLiteral("Kim"), kind, QString());
        acknowledge(QStringLiteral("hold %1").arg(kind.value_or(QStringLiteral("back"))));

        const QString name = QStringLiteral("Kim %1-%2").arg(run).arg(i);
        StaffStore::SaveOptions rename{.id = 2};
        const std::optional<QString> refused = co_await staff.save(
            QStringLiteral("kitchen-screen"), name, QStringLiteral("kitchen"), std::move(rename));
        // A refusal comes back as a value. Throwing ends the loop before a line is printed for a
        // rename that did not happen.
        if (refused)
            throw std::runtime_error(refused->toStdString());
        acknowledge(QStringLiteral("staff ") + name);
    }
}

// Ends the program when the loop fails.
QCoro::Task<void> workForever(Db& db, QString files, QString run) {
    try {
        co_await workLoop(db, std::move(files), std::move(run));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "order_apps_worker: %s\n", error.what());
    }
    // The loop has no normal end, so this is reached after a failure. The error is caught here
    // because main does not await this task.
    QCoreApplication::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: order_apps_worker <database file> <files folder> <run name>\n");
        return 2;
    }
    try {
        auto db = harlune::Db::openFile(QString::fromLocal8Bit(argv[1]));
        QCoro::Task<void> working =
            workForever(*db, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        // If the loop fails before it first waits, exit() was called with no event loop running
        // and had no effect, and exec() would then wait for good. A finished task is therefore
        // turned into exit code 1 here.
        return working.isReady() ? 1 : app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "order_apps_worker: %s\n", error.what());
        return 1;
    }
}
