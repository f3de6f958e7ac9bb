#pragma once

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_server/site_reply.h"
#include "harlune_apps/store/live_rows.h"
#include "harlune_model/apps/app_draft.h"
#include "platform/http/request.h"

#include <QString>

#include <memory>
#include <optional>

namespace harlune {

// The data a preview request reads: the live records under the draft's layout, soft-deleted ones hidden.
// Made for one request and dropped after it.
class PreviewData {
public:
    PreviewData(const AppData& live, const AppDraft& draft);
    PreviewData(const PreviewData&) = delete;
    PreviewData& operator=(const PreviewData&) = delete;

    AppData& data() { return _data; }
    qint64 revision() const { return _revision; }
    const QString& token() const { return _token; }

private:
    LiveRows _rows;
    AppData _data;
    qint64 _revision = 0;
    QString _token;
};

// The preview of `draft` when the request carries its token ("x-preview", else the query's "preview");
// none without a draft or with another token, and the request then goes on against the live data.
std::unique_ptr<PreviewData> previewData(const platform::http::Request& request,
                                         const std::optional<AppDraft>& draft, const AppData& live);

// Answers what the preview itself answers: "/api/_preview" (its revision, or that it has ended), and a
// refusal for every API request of a preview that would change something. Whether it answered; the rest
// the server serves (with the preview's data when there is one).
bool sendPreviewAnswer(const platform::http::Request& request, const SiteReply& reply,
                       const PreviewData* preview);

// Lets the page written next into `reply` be shown inside another page's frame (the manager's editor).
void allowFraming(const SiteReply& reply);

} // namespace harlune
