#pragma once

#include "harlune_apps/app_server/one_time_codes.h"
#include "harlune_apps/app_server/site_reply.h"
#include "platform/async/clock.h"
#include "platform/http/request.h"

#include <QString>

namespace harlune {

// The one-time links by which the engine opens the manager page signed in, so the PIN never travels in an
// address the browser keeps in its history. Opening a link spends it at once and leaves a short-lived
// hand-over cookie; the page trades that for the PIN it signs in with, and the address it lands on holds
// neither.
class ManagerLinks {
public:
    static constexpr const char* path = "/manage/sign-in";
    static constexpr const char* cookieName = "hl_signin";

    explicit ManagerLinks(platform::Clock& clock);

    // path + "?t=" + a fresh code, which opens the manager page once within a minute; a non-empty `view`
    // (letters, digits, "_" and "-") is the page's hash afterwards. std::invalid_argument for another view.
    QString make(const QString& view = {});
    // Answers a request for `path` and says whether it was one: GET spends the link's code and sends the
    // browser on to the manager page; POST trades the hand-over cookie for {"pin": pin}.
    bool serve(const platform::http::Request& request, const SiteReply& reply, const QString& pin);

private:
    void open(const platform::http::Request& request, const SiteReply& reply);
    void handOver(const platform::http::Request& request, const SiteReply& reply, const QString& pin);

    OneTimeCodes _links;
    OneTimeCodes _handOvers;
};

} // namespace harlune
