#pragma once

#include "brenvik_app/src/views/share_target.h"

#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>

namespace brenvik {

/**
 * @brief Sharing on a desktop without a share sheet: a text goes to the clipboard; a file is written to a
 * folder only this user can read and opened with the desktop's program for it.
 */
class DesktopShareTarget : public ShareTarget {
public:
    using Opener = std::function<bool(const QUrl&)>;

    /** @brief `opener` defaults to the desktop's; `parentFolder` to the system's temporary folder. */
    explicit DesktopShareTarget(Opener opener = {}, QString parentFolder = {});
    ~DesktopShareTarget() override;

    void shareText(const QString& text, const QString& subject, std::optional<QRectF> anchor) override;
    void shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                   std::optional<QRectF> anchor) override;

    /** @brief The folder shared files go to, once one was shared (empty before). */
    QString folder() const;
    /** @brief A name that stays inside the folder: no directories, no control characters, never empty. */
    static QString safeFileName(const QString& name);

private:
    Opener _opener{};
    QString _parentFolder{};
    std::unique_ptr<QTemporaryDir> _folder{};
};

} // namespace brenvik
