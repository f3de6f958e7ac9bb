/*
 * Turns text of several scripts into plain lower-case Latin letters and, from that, into a
 * consonant key for comparing words by sound. foldText replaces each UTF-16 unit through two
 * lookup tables that are filled on first use and only read afterwards. soundKey starts from the
 * folded text, so a word gets a comparable key whichever of these scripts it was written in. The
 * spellings in the tables and the letter groups in soundKey depend on each other: a letter folded
 * to "kh" or "sh" is read as one sound there.
 */
#include "harlune_model/text/fold_text.h"

#include <QHash>

namespace harlune {

namespace {

using Table = QHash<char16_t, QString>;

// Each UTF-16 unit of letters becomes a key of its own, so a letter must be written as one
// precomposed unit and in lower case, as foldText looks it up after lowering. A letter added twice
// keeps the later spelling.
void addAll(Table& table, const char16_t* letters, const char* spelt) {
    for (const char16_t* letter = letters; *letter; ++letter)
        table.insert(*letter, QString::fromLatin1(spelt));
}

// Looked up first.
const Table& latinTable() {
    // Built once, on the first call; C++ makes this initialisation safe when several threads
    // arrive together.
    static const Table table = [] {
        Table t;
        addAll(t, u"àáâäãå", "a");
        addAll(t, u"ç", "c");
        addAll(t, u"èéêë", "e");
        addAll(t, u"ìíîï", "i");
        addAll(t, u"ñ", "n");
        addAll(t, u"òóôöõø", "o");
        addAll(t, u"ùúûü", "u");
        addAll(t, u"ýÿ", "y");
        addAll(t, u"œ", "oe");
        addAll(t, u"æ", "ae");
        addAll(t, u"ß", "ss");
        return t;
    }();
    return table;
}

// Arabic and Persian, Urdu, Cyrillic and Greek letters; marks that fold to nothing.
const Table& otherTable() {
    static const Table table = [] {
        Table t;
        const std::pair<const char16_t*, const char*> letters[] = {
            // Arabic and Persian.
            {u"اآأ", "a"},
            {u"إ", "e"},
            {u"ءع", ""},
            {u"ئ", "y"},
            {u"ؤ", "o"},
            {u"ب", "b"},
            {u"پ", "p"},
            {u"تط", "t"},
            {u"ثسص", "s"},
            {u"ج", "j"},
            {u"چ", "ch"},
            {u"حه", "h"},
            {u"خ", "kh"},
            {u"د", "d"},
            {u"ذزضظ", "z"},
            {u"ر", "r"},
            {u"ژ", "zh"},
            {u"ش", "sh"},
            {u"غق", "gh"},
            {u"ف", "f"},
            {u"کك", "k"},
            {u"گ", "g"},
            {u"ل", "l"},
            {u"م", "m"},
            {u"ن", "n"},
            {u"و", "u"},
            {u"ةى", "a"},
            {u"یي", "i"},
            {u"ۀے", "e"},
            // Urdu.
            {u"ٹ", "t"},
            {u"ڈ", "d"},
            {u"ڑ", "r"},
            {u"ں", "n"},
            {u"ھہ", "h"},
            // Cyrillic.
            {u"а", "a"},
            {u"б", "b"},
            {u"в", "v"},
            {u"г", "g"},
            {u"д", "d"},
            {u"её", "e"},
            {u"ж", "zh"},
            {u"з", "z"},
            {u"и", "i"},
            {u"йы", "y"},
            {u"к", "k"},
            {u"л", "l"},
            {u"м", "m"},
            {u"н", "n"},
            {u"о", "o"},
            {u"п", "p"},
            {u"р", "r"},
            {u"с", "s"},
            {u"т", "t"},
            {u"у", "u"},
            {u"ф", "f"},
            {u"х", "kh"},
            {u"ц", "ts"},
            {u"ч", "ch"},
            {u"шщ", "sh"},
            {u"ъь", ""},
            {u"э", "e"},
            {u"ю", "yu"},
            {u"я", "ya"},
            // Greek.
            {u"α", "a"},
            {u"β", "v"},
            {u"γ", "g"},
            {u"δ", "d"},
            {u"ε", "e"},
            {u"ζ", "z"},
            {u"ηιυ", "i"},
            {u"θ", "th"},
            {u"κ", "k"},
            {u"λ", "l"},
            {u"μ", "m"},
            {u"ν", "n"},
            {u"ξ", "x"},
            {u"οω", "o"},
            {u"π", "p"},
            {u"ρ", "r"},
            {u"σς", "s"},
            {u"τ", "t"},
            {u"φ", "f"},
            {u"χ", "kh"},
            {u"ψ", "ps"},
        };
        for (const auto& [set, spelt] : letters)
            addAll(t, set, spelt);
        // The zero-width non-joiner and the Arabic vowel marks.
        t.insert(u'\u200C', QString());
        // Both ends of the range are included, which makes eight marks.
        for (char16_t mark = 0x064B; mark <= 0x0652; ++mark)
            t.insert(mark, QString());
        return t;
    }();
    return table;
}

} // namespace

QString foldText(const QString& text) {
    // Lowering comes first because the tables hold lower-case letters only.
    const QString lower = text.toLower();
    QString folded;
    folded.reserve(lower.size());
    for (const QChar unit : lower) {
        const char16_t code = unit.unicode();
        // ASCII needs no lookup: digits, spaces and punctuation stay, so callers can still split
        // the result into words.
        if (code < 0x80) {
            folded.append(unit);
            continue;
        }
        // The test is whether an entry exists, not whether its spelling is empty: a vowel mark is
        // found and adds nothing, while a unit in neither table, such as the Greek ά or half of a
        // surrogate pair, is kept.
        if (const auto latin = latinTable().constFind(code); latin != latinTable().cend())
            folded.append(*latin);
        else if (const auto other = otherTable().constFind(code); other != otherTable().cend())
            folded.append(*other);
        else
            folded.append(unit);
    }
    return folded;
}

QString soundKey(const QString& word) {
    // Spaces and punctuation are dropped as well, so a name of several words yields one joined
    // key.
    QString key;
    for (const QChar letter : foldText(word))
        if (letter >= u'a' && letter <= u'z')
            key.append(letter);
    // In this order: "ch" ends as "k"; the capital S of "sh" is touched by no later step.
    static const std::pair<const char*, const char*> groups[] = {
        {"kh", "x"}, {"gh", "g"}, {"ch", "c"}, {"sh", "S"}, {"zh", "j"}, {"ph", "f"},
        {"th", "t"}, {"ck", "k"}, {"q", "g"},  {"c", "k"},  {"w", "v"},  {"x", "x"},
    };
    // Each rule works on the result of those before it. "chicken" becomes "cicken", "ciken", then
    // "kiken", and ends as "kn". Were "c" turned into "k" first, "ch" would become "kh" and end as
    // "x".
    for (const auto& [from, to] : groups)
        key.replace(QLatin1String(from), QLatin1String(to));
    QString collapsed;
    for (const QChar letter : key) {
        if (QStringView(u"aeiouy").contains(letter))
            continue;
        // Vowels have been skipped by now, so equal consonants with only vowels between them
        // collapse too: "bob" gives "b".
        if (collapsed.isEmpty() || collapsed.back() != letter)
            collapsed.append(letter);
    }
    return collapsed;
}

} // namespace harlune
