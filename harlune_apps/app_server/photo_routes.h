#pragma once

#include "harlune_apps/app_server/api_router.h"
#include "harlune_apps/app_server/app_server_hooks.h"
#include "harlune_model/apps/app_spec.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune {

// What a picture shows, for the image service that makes it better.
enum class PhotoSubject { dish, food, inside, outside, menu, other };

// The query word a page sends, mapped exactly; anything else is `other`.
PhotoSubject photoSubjectOf(const QString& word);
QString photoSubjectName(PhotoSubject subject);

// Pictures sent to the site: "_upload" stores one in the site's files folder for "/files/", "_improve" hands
// one to the image service. The body is the raw picture; its Content-Type names the type, and the bytes
// must be a picture of that type.
class PhotoRoutes {
public:
    // `hooks` is read at each request.
    PhotoRoutes(AppServerHooks& hooks, QString filesDir);

    // Takes POST "_upload" and POST "_improve"; false for anything else.
    QCoro::Task<bool> routes(ApiRequest call);

    QCoro::Task<void> uploadPhoto(ApiRequest call);
    QCoro::Task<void> improvePhoto(ApiRequest call);

    // Body limits in bytes: the manager's pictures and everyone else's.
    static constexpr qint64 managerLimit = 12582912;
    static constexpr qint64 visitorLimit = 5242880;

    // The file extension of a Content-Type (its parameters ignored), or none for a type not taken.
    static std::optional<QString> extensionOf(const QByteArray& contentType);
    // Whether a visitor may upload: some table visitors may add to has a public picture field.
    static bool visitorsUpload(const AppSpec& spec);
    // Whether the bytes begin as a picture of that extension does and decode as one (off the event loop).
    static QCoro::Task<bool> isPicture(QByteArray bytes, QString extension);
    // The type of an improved picture, told by its first byte.
    static QByteArray mimeOf(const QByteArray& bytes);

private:
    // The body up to the limit, or none (with 413 answered) when it passes it.
    static QCoro::Task<std::optional<QByteArray>> bodyUpTo(ApiRequest call, qint64 limit);

    AppServerHooks& _hooks;
    QString _filesDir;
};

} // namespace harlune
