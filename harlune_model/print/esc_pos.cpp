#include "harlune_model/print/esc_pos.h"

#include "harlune_model/print/ticket_layout.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace harlune {

namespace {

// The upper half of code page 437: the character printed by byte 128 + index.
constexpr std::array<char16_t, 128> kEscPosCp437 = {
    // 0x80
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    // 0x90
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    // 0xA0
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    // 0xB0
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    // 0xC0
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    // 0xD0
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    // 0xE0
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    // 0xF0
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

struct EscPosSpelled {
    char16_t character;
    const char* word;
};

constexpr std::array<EscPosSpelled, 6> kEscPosSpelled = {{
    {0x20AC, "EUR"},
    {0x2026, "..."},
    {0x2122, "TM"},
    {0x00A9, "(c)"},
    {0x00AE, "(R)"},
    {0x00D7, "x"},
}};

struct EscPosFolding {
    const char16_t* characters;
    char byte;
};

constexpr std::array<EscPosFolding, 5> kEscPosPunctuation = {{
    {u"\u2018\u2019\u201A\u2032", '\''},
    {u"\u201C\u201D\u201E\u2033", '"'},
    {u"\u2013\u2014\u2212", '-'},
    {u"\u2022", '*'},
    {u"\u200B\u200C\u200D\uFEFF", ' '},
}};

constexpr std::array<EscPosFolding, 30> kEscPosAccents = {{
    {u"ÀÁÂÃĄ", 'A'}, {u"ÈÊËĘĚ", 'E'}, {u"ÌÍÎÏİ", 'I'}, {u"ÒÓÔÕØŐŌ", 'O'}, {u"ÙÚÛŰŮŪ", 'U'}, {u"Ý", 'Y'},
    {u"ãą", 'a'},    {u"ęě", 'e'},    {u"ı", 'i'},     {u"õøőō", 'o'},    {u"űůū", 'u'},    {u"ý", 'y'},
    {u"ŁĽ", 'L'},    {u"łľ", 'l'},    {u"ŚŠŞ", 'S'},   {u"śšş", 's'},     {u"ŻŹŽ", 'Z'},    {u"żźž", 'z'},
    {u"ĆČ", 'C'},    {u"ćč", 'c'},    {u"ŃŇ", 'N'},    {u"ńň", 'n'},      {u"Ř", 'R'},      {u"ř", 'r'},
    {u"Ť", 'T'},     {u"ť", 't'},     {u"Ď", 'D'},     {u"ď", 'd'},       {u"Ğ", 'G'},      {u"ğ", 'g'},
}};

const QHash<char32_t, quint8>& escPosCp437Bytes() {
    static const QHash<char32_t, quint8> bytes = [] {
        QHash<char32_t, quint8> out;
        for (std::size_t i = 0; i < kEscPosCp437.size(); ++i)
            out.insert(kEscPosCp437[i], quint8(128 + i));
        return out;
    }();
    return bytes;
}

const QHash<char32_t, quint8>& escPosFoldedBytes() {
    static const QHash<char32_t, quint8> bytes = [] {
        QHash<char32_t, quint8> out;
        const auto add = [&out](const auto& table) {
            for (const EscPosFolding& folding : table)
                for (const char16_t* c = folding.characters; *c; ++c)
                    if (!out.contains(*c))
                        out.insert(*c, quint8(folding.byte));
        };
        // Punctuation first: it wins over an accent entry for the same character.
        add(kEscPosPunctuation);
        add(kEscPosAccents);
        return out;
    }();
    return bytes;
}

// Calls visit with each character of the text: a surrogate pair as one, a lone surrogate as itself.
template <typename Visit>
bool escPosEachCharacter(QStringView text, Visit&& visit) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t ch = text.at(i).unicode();
        if (QChar::isHighSurrogate(ch) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(char16_t(ch), text.at(i + 1).unicode());
            ++i;
        }
        if (!visit(ch))
            return false;
    }
    return true;
}

void escPosAppend(QByteArray& out, std::initializer_list<int> bytes) {
    for (int b : bytes)
        out.append(char(b));
}

} // namespace

void EscPos::init() {
    escPosAppend(_bytes, {0x1B, 0x40, 0x1B, 0x74, 0x00});
}

void EscPos::rows(const Ticket& ticket) {
    const TicketLayout layout{.paper = _paper, .spell = &EscPos::spell};
    for (const TicketRow& row : layout.layout(ticket)) {
        const int size = row.size == TicketSize::big ? 0x11 : row.size == TicketSize::tall ? 0x01 : 0x00;
        escPosAppend(_bytes, {0x1B, 0x61, int(row.align), 0x1B, 0x45, row.bold ? 1 : 0, 0x1D, 0x21, size});
        _bytes.append(encode(row.text));
        _bytes.append('\n');
    }
    escPosAppend(_bytes, {0x1B, 0x61, 0x00, 0x1B, 0x45, 0x00, 0x1D, 0x21, 0x00});
}

void EscPos::raster(const QByteArray& image, int width, int height) {
    const qsizetype perRow = std::max(0, width) / 8;
    for (int top = 0; top < height; top += 128) {
        const int band = std::min(128, height - top);
        escPosAppend(_bytes, {0x1D, 0x76, 0x30, 0x00, int(perRow & 0xFF), int((perRow >> 8) & 0xFF),
                              band & 0xFF, (band >> 8) & 0xFF});
        const qsizetype start = qsizetype(top) * perRow;
        const qsizetype wanted = qsizetype(band) * perRow;
        const qsizetype have = std::clamp<qsizetype>(image.size() - start, 0, wanted);
        _bytes.append(image.constData() + std::min(start, image.size()), have);
        _bytes.append(wanted - have, '\0');
    }
}

void EscPos::cut() {
    escPosAppend(_bytes, {0x1D, 0x56, 0x42, 0x03});
}

QByteArray EscPos::ticket(const Ticket& ticket, const Paper& paper, int copies) {
    EscPos job(paper);
    job.init();
    for (int copy = 0; copy < copies; ++copy) {
        job.rows(ticket);
        job.cut();
    }
    return job.bytes();
}

QByteArray EscPos::spelled(char32_t character) {
    for (const EscPosSpelled& entry : kEscPosSpelled)
        if (entry.character == character)
            return QByteArray(entry.word);
    return QByteArray();
}

std::optional<quint8> EscPos::cp437(char32_t character) {
    const auto& bytes = escPosCp437Bytes();
    const auto found = bytes.constFind(character);
    if (found == bytes.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<quint8> EscPos::fold(char32_t character) {
    const auto& bytes = escPosFoldedBytes();
    const auto found = bytes.constFind(character);
    if (found == bytes.constEnd())
        return std::nullopt;
    return *found;
}

QByteArray EscPos::encode(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    escPosEachCharacter(text, [&out](char32_t ch) {
        if (ch < 128) {
            out.append(ch < 32 || ch == 127 ? ' ' : char(ch));
        } else if (const std::optional<quint8> byte = cp437(ch)) {
            out.append(char(*byte));
        } else if (const QByteArray word = spelled(ch); !word.isEmpty()) {
            out.append(word);
        } else if (const std::optional<quint8> folded = fold(ch)) {
            out.append(char(*folded));
        } else {
            out.append('?');
        }
        return true;
    });
    return out;
}

QString EscPos::spell(const QString& text) {
    const bool any =
        std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return !spelled(ch.unicode()).isEmpty(); });
    if (!any)
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (QChar ch : text) {
        if (const QByteArray word = spelled(ch.unicode()); !word.isEmpty())
            out += QLatin1String(word);
        else
            out += ch;
    }
    return out;
}

bool EscPos::canEncode(const Ticket& ticket) {
    const TicketLayout layout{.paper = Paper::of(80)};
    for (const TicketRow& row : layout.layout(ticket)) {
        const bool printable = escPosEachCharacter(row.text, [](char32_t ch) {
            return ch < 128 || cp437(ch) || !spelled(ch).isEmpty() || fold(ch);
        });
        if (!printable)
            return false;
    }
    return true;
}

} // namespace harlune
