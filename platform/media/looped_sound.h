#pragma once

#include <QByteArray>
#include <QIODevice>

namespace platform {

// Sound data read out to an audio output: once up to its end, or over and over with no gap between the
// rounds. An empty sound has nothing to give even when looped.
class LoopedSound final : public QIODevice {
public:
    LoopedSound(QByteArray pcm, bool loop, QObject* parent = nullptr);

    bool isSequential() const override { return true; }
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QByteArray _pcm;
    bool _loop = false;
    qsizetype _at = 0;
};

} // namespace platform
