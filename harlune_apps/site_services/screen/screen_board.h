#pragma once

#include "harlune_apps/site_services/screen/screen_code.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <deque>
#include <vector>

namespace harlune {

class AppData;
struct TableSpec;

// What a site's kitchen or counter screen is shown: the order numbers being made and those ready to
// collect. The screen's only credential is the site's screen code, so wrong codes are counted per client
// address and five within 15 minutes shut that address out until the oldest of them is 15 minutes old.
// One per running app server; the count lives in memory and starts empty with the server.
class ScreenBoard {
public:
    static constexpr int maxWrongCodes = 5;
    static constexpr qint64 wrongCodeWindowMs = 15 * 60 * 1000;
    // Beyond this many addresses, the ones with nothing recent are forgotten before another is noted.
    static constexpr qsizetype maxClients = 5000;
    // Orders read for one board, newest first.
    static constexpr qint64 ordersRead = 500;
    // Orders older than this are not shown whatever their status.
    static constexpr qint64 shownForMs = 12 * 60 * 60 * 1000;

    // The AppData must outlive the board.
    explicit ScreenBoard(AppData& data);

    ScreenCode& code() { return _code; }

    // {"preparing": [...], "ready": [...]}, each entry {"n": order number, "i": initial or ""}, oldest
    // order first; both empty for a site without an orders table.
    QCoro::Task<Json> board();
    // Whether the client may not try a code now.
    bool locked(const QString& clientKey);
    // Whether the code the client sent is the site's; a wrong one is counted against the client. A locked
    // client gets false without its code being looked at.
    QCoro::Task<bool> check(QString clientKey, QString sent);

    // The board of some order views (manager views, any order), leaving out those created before cutOff.
    static Json boardOf(const TableSpec& orders, const std::vector<Json>& records, const QDateTime& cutOff);

    // Addresses with wrong codes noted.
    qsizetype clientsNoted() const { return _wrongCodes.size(); }

private:
    void noteWrongCode(const QString& clientKey, qint64 nowMs);

    AppData& _data;
    ScreenCode _code;
    // Client address -> times of its wrong codes, oldest first.
    QHash<QString, std::deque<qint64>> _wrongCodes;
};

} // namespace harlune
