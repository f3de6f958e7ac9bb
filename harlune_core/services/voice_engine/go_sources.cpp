#include "harlune_core/services/voice_engine/go_sources.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace harlune {

namespace {

QMap<QString, QString> resourceTree(const QString& root) {
    QMap<QString, QString> sources;
    const QDir base(root);
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sources.insert(base.relativeFilePath(path), QString::fromUtf8(file.readAll()));
    }
    return sources;
}

} // namespace

QMap<QString, QString> gatewaySources() {
    return resourceTree(QStringLiteral(":/packages/harlune_sipgw"));
}

QMap<QString, QString> bridgeSources() {
    return resourceTree(QStringLiteral(":/assets/engine/sipreg"));
}

QString sourcesFingerprint(const QMap<QString, QString>& sources) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Lengths go in with each name and text, so moving bytes between a name and a text changes the sum.
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QByteArray path = it.key().toUtf8();
        const QByteArray text = it.value().toUtf8();
        hash.addData(QByteArray::number(path.size()) + ':' + path + ':' + QByteArray::number(text.size()) +
                     ':');
        hash.addData(text);
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace harlune
