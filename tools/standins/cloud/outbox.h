#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace cloud_standin {

// One e-mail or text message the stand-in "sent": what it was for, where it went and the code or the
// link token it carried.
struct SentMessage {
    // "stepup", "email" (an address confirmation), "signin" (an e-mail sign-in link), "sms" (a phone
    // sign-in), "reset" or "phone" (the person's phone confirmation).
    QString kind;
    // "email" or "sms".
    QString via;
    QString to;
    // Empty for a phone sign-in to a number that has no account yet.
    QString account;
    std::optional<QString> code;
    std::optional<QString> token;
    qint64 atMs = 0;
    // The link an e-mail carries its token in, as the app opens it
    // ("brenvik-business:/reset-password#token=...").
    std::optional<QString> link{};
};

// What tests can read of the messages sent, in memory only (the state file keeps codes and tokens only
// as hashes), and the switches of the text-message service.
class Outbox {
public:
    // The last messages kept.
    static constexpr int kKept = 500;

    struct Switches {
        // What each phone start answers as "resend_after_seconds" and the time before the same number
        // may be sent another code.
        int resendAfterSeconds = 60;
        // Off: every request that would send a text message is refused "sms_unavailable".
        bool smsAvailable = true;
    };

    void add(SentMessage message);
    // Oldest first; an empty filter matches every message.
    Json toJson(const QString& account, const QString& to, const QString& kind) const;
    void clear() { _messages.clear(); }

    Switches switches;

private:
    QList<SentMessage> _messages;
};

// The link of an e-mail to a path of the app ("/reset-password"), with the token in its fragment so that
// it never reaches a server's log: "brenvik-business:/reset-password#token=...".
QString emailLink(const char* path, const QString& token);

// A time as the cloud writes it: ISO 8601 in UTC with milliseconds.
QString isoTimeText(qint64 ms);

} // namespace cloud_standin
