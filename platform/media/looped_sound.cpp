#include "platform/media/looped_sound.h"

#include <algorithm>
#include <cstring>

namespace platform {

LoopedSound::LoopedSound(QByteArray pcm, bool loop, QObject* parent)
    : QIODevice(parent)
    , _pcm(std::move(pcm))
    , _loop(loop) {}

bool LoopedSound::atEnd() const {
    return _pcm.isEmpty() || (!_loop && _at >= _pcm.size());
}

qint64 LoopedSound::bytesAvailable() const {
    const qint64 left = _pcm.isEmpty() ? 0 : _loop ? _pcm.size() : _pcm.size() - _at;
    return left + QIODevice::bytesAvailable();
}

qint64 LoopedSound::readData(char* data, qint64 maxSize) {
    qint64 given = 0;
    while (given < maxSize && !atEnd()) {
        if (_at >= _pcm.size())
            _at = 0; // the next round of a looped sound
        const qint64 part = std::min<qint64>(maxSize - given, _pcm.size() - _at);
        std::memcpy(data + given, _pcm.constData() + _at, size_t(part));
        _at += qsizetype(part);
        given += part;
    }
    return given;
}

qint64 LoopedSound::writeData(const char*, qint64) {
    return -1;
}

} // namespace platform
