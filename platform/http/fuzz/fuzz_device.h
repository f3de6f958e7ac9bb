#pragma once

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::http::fuzzing {

// An in-memory stand-in for a socket: input is what the fuzzer gives, output is collected.
class FuzzDevice : public QIODevice {
public:
    FuzzDevice() { open(QIODevice::ReadWrite); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return _input.size() + QIODevice::bytesAvailable(); }
    void feed(const QByteArray& bytes) {
        _input.append(bytes);
        emit readyRead();
    }
    void end() { emit readChannelFinished(); }
    QByteArray output;

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 n = std::min<qint64>(max, _input.size());
        std::memcpy(data, _input.constData(), size_t(n));
        _input.remove(0, n);
        return n;
    }
    qint64 writeData(const char* data, qint64 size) override {
        if (output.size() < 1024 * 1024)
            output.append(data, size);
        return size;
    }

private:
    QByteArray _input;
};

// A fuzzer's input: the first byte picks the size of the pieces the rest is fed in, so parsers see it
// split in many ways.
struct PiecedInput {
    qsizetype piece = 1;
    QByteArray bytes;
};

inline PiecedInput piecedInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return {};
    return PiecedInput{1 + data[0] % 64,
                       QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1))};
}

} // namespace platform::http::fuzzing
