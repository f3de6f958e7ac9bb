#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace harlune {

class Db;
class LineSecrets;
class LineSyncHost;

// Keeps the SIP gateway's accounts in step with the stored own-number lines (provider "sip"): removes
// the accounts of lines that are gone, checks every line and sends it to the gateway, taking calls here
// when it answers here and the voice engine can take them, and records each line's status.
class LineSync {
public:
    // `secrets` opens the lines' stored credentials; it must outlive the synchronisation.
    LineSync(Db& db, LineSyncHost& host, const LineSecrets& secrets);
    ~LineSync();
    LineSync(const LineSync&) = delete;
    LineSync& operator=(const LineSync&) = delete;

    // The first problem as one sentence, or nullopt when every line is in order. Never fails: a failure
    // outside a single line (reading the lines, starting the gateway, listing or removing accounts) is
    // the result. One run at a time: a call while one runs gets that run's result.
    [[nodiscard]] QCoro::Task<std::optional<QString>> run();

private:
    struct Run;

    [[nodiscard]] QCoro::Task<std::optional<QString>> synchronise();

    Db* _db = nullptr;
    LineSyncHost* _host = nullptr;
    const LineSecrets* _secrets = nullptr;
    std::shared_ptr<Run> _running;
};

} // namespace harlune
