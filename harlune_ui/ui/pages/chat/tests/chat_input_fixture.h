#pragma once

#include "harlune_ui/ui/shared/photo_pick.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace harlune::ui::testing {

/** @brief A file chooser that gives the files a test put in, and remembers what it was asked. */
class ListedFilePicker : public FilePicker {
public:
    QStringList next{};
    int asked{0};
    bool lastMany{false};

    QCoro::Task<QStringList> choose(QString, QStringList, bool many) override {
        ++asked;
        lastMany = many;
        co_return next;
    }
};

/** @brief Picture files of given sizes in a folder of the test's own. */
class PictureFiles {
public:
    QString make(const QString& name, qsizetype bytes) {
        const QString path = _folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // A PNG signature first, so the bytes look like what a person picks.
        QByteArray data("\x89PNG\r\n\x1a\n", 8);
        data.append(QByteArray(std::max<qsizetype>(0, bytes - data.size()), 'p'));
        data.truncate(bytes);
        file.write(data);
        return path;
    }

    /** @brief A real picture that decodes, for what a person looks at. */
    QString makePicture(const QString& name, const QColor& color) {
        const QString path = _folder.filePath(name);
        QImage image(240, 160, QImage::Format_RGB32);
        image.fill(color);
        QPainter paint(&image);
        paint.fillRect(QRect(40, 30, 160, 100), Qt::white);
        paint.end();
        return image.save(path, "PNG") ? path : QString();
    }

private:
    QTemporaryDir _folder{};
};

} // namespace harlune::ui::testing
