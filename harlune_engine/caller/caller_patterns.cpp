/*
 * Holds the regular expressions that the caller code tests speech and replies with, and the
 * search, replace and split helpers that run them. buildEntries lists one source per Pat id; on
 * first use Registry puts them in id order, appends the language and weekday patterns, which are
 * reached by name, and compiles the lot once. Helpers that take text first pass it through
 * wellFormed, because searches run with Qt's own check turned off, so match positions refer to
 * that well-formed copy and not to the argument. has and the global searches can skip or narrow
 * the search for a few costly patterns, using tables that must stay in step with the pattern
 * sources.
 */
#include "harlune_engine/caller/caller_patterns.h"

#include "harlune_engine/caller/language_words.h"
#include "platform/text/ecma_text.h"

#include <QHash>

#include <QtGlobal>

#include <algorithm>
#include <array>

namespace harlune {

namespace {

constexpr EcmaFlags kNone{};
constexpr EcmaFlags kI{.ignoreCase = true};
constexpr EcmaFlags kM{.multiline = true};
// In ECMAScript \p{...} is a character class only under the unicode flag, so patterns that use it
// take kU or kIU.
constexpr EcmaFlags kU{.unicode = true};
constexpr EcmaFlags kIU{.ignoreCase = true, .unicode = true};

// The name is read as Latin-1 and the source as UTF-16 up to its terminating zero, so Persian or
// Arabic words can stand directly in the raw literals.
PatternEntry entry(Pat id, const char* name, EcmaFlags flags, const char16_t* source) {
    return {id, QString::fromLatin1(name), QString::fromUtf16(source), flags};
}

// The list is a ready alternation, not plain text: "|" separates the words and other syntax in it
// keeps its meaning. These patterns ignore case and run in unicode mode.
PatternEntry words(Pat id, const char* name, const char16_t* list, const QString& before,
                   const QString& after) {
    return {id, QString::fromLatin1(name), wordsPatternSource(QString::fromUtf16(list), before, after), kIU};
}

// Plain \b knows only ASCII word characters in ECMAScript, so it finds no edge beside Persian or
// accented letters; this tests for a non-letter instead. It takes in that character and is a
// capturing group, so the words after it land in group 2.
const QString kBefore = QStringLiteral("(^|[^\\p{L}])");
// A lookahead, so the character after the word is not part of the match.
const QString kAfter = QStringLiteral("(?![\\p{L}])");

// Word lists that two patterns share.
constexpr char16_t kYesOtherWords[] =
    uR"re(بله|بلی|آره|آری|اره|درسته|درست است|درسته\.|باشه|حتما|حتماً|اوکی|ثبت کن|ثبتش کن|رزرو کن|رزروش کن|لطفا ثبت\p{L}*|لطفاً ثبت\p{L}*|ثبت کنید|ثبتش کنید|رزرو کنید|رزروش کنید|نعم|أجل|ايوه|أيوه|صحيح|تمام|طيب|احجز|احجزها|sí|sì|claro|vale|correcto|de acuerdo|resérvalo|oui|d['’]accord|c['’]est (bon|ça|correct)|parfait|réservez|ja|genau|richtig|gerne|buchen sie|evet|tamam|doğru|certo|va bene|perfetto|prenota)re";

// The order here is for reading only, since Registry sorts by id. What counts is that each id
// below Pat::count appears exactly once; a repeated or forgotten one ends the program at first
// use.
std::vector<PatternEntry> buildEntries() {
    std::vector<PatternEntry> e;
    const auto add = [&e](PatternEntry p) { e.push_back(std::move(p)); };

    // Tool names and further records.
    add(entry(Pat::callerTool, "_callerTool", kNone, uR"re(^(find|cancel|change|chase|preorder)_my_)re"));
    add(entry(Pat::orderTool, "_orderTool", kI, uR"re(^add_.*order)re"));
    // Stems without a closing boundary, so "add_reservation" and "add_booking" both match.
    add(entry(Pat::bookingTool, "_bookingTool", kI,
              uR"re(^add_.*(reserv|book|appoint|viewing|signup|enrol|ticket|visit|class))re"));
    add(entry(
        Pat::addingTo, "_addingTo", kI,
        uR"re(\b(to|on|in|into|onto|with|for) (my|the|that|this|our|your|it|its) (order|booking|reservation|table|appointment|stay)\b)re"));
    add(entry(
        Pat::another, "_another", kI,
        uR"re(\b(also|another|second|both)\b[^.?!]{0,40}\b(book|table|appointment|reservation|order|room|stay))re"));
    add(entry(
        Pat::thanks, "_thanks", kI,
        uR"re(\b(thanks?|thank you|thankyou|cheers|ta|great|perfect|lovely|brilliant|wonderful|fantastic|awesome|ok(ay)?|alright|sounds good|appreciate it)\b|gracias|merci|danke|grazie|ممنون|مرسی|متشکر|شكرا|teşekkür|sağ ?ol|dzięki|dziękuję)re"));
    // Words showing that a thank-you goes on to ask for something: "thanks, can you change it"
    // holds both "can" and "change".
    add(entry(
        Pat::thanksBlockers, "thankedOnly.more", kI,
        uR"re(\b(and|also|can|could|would|what|when|where|how|book|order|change|cancel|but|yes|yeah|yep|sure|please)\b)re"));

    // Speakable text.
    add(entry(Pat::taskNote, "speakable.notes", kI,
              uR"re(\(\s*System note:[^)]*\)?|\[\s*System[^\]]*\]?)re"));
    // Matches from two characters up, so a single space is left alone, and line breaks are not
    // touched.
    add(entry(Pat::spaceRuns, "speakable.spaces", kNone, uR"re([ \t]{2,})re"));
    // The closing tag must repeat the opening name through \1. A block that is never closed runs
    // to the end of the text, so half a block is not left behind.
    add(entry(
        Pat::toolBlock, "speakable.blocks", kI,
        uR"re(\s*<(tool_call|function_call|tool_use|think|reasoning)\b[^>]*>[\s\S]*?(?:</\1>\s*|$))re"));
    // The tool-call forms of other model families: a call tag with attributes, everything after a tool-call
    // token, a tool-call section between special tokens, the special tokens themselves and code fences.
    add(entry(Pat::toolCallBlock, "speakable.callBlocks", kI,
              uR"re(\s*<(function_calls|tool_calls|invoke|function)(?=[\s=>])[^>]*>[\s\S]*?(?:</\1>|$))re"));
    add(entry(Pat::toolCallsRest, "speakable.callsRest", kNone,
              uR"re(\s*(?:\[TOOL_CALLS\]|<\|python_tag\|>)[\s\S]*$)re"));
    // The bars and separators are accepted in both their ASCII and their special Unicode forms. As
    // with toolBlock, a missing end token makes the match run to the end.
    add(entry(
        Pat::toolSection, "speakable.callSection", kI,
        uR"re(\s*<[|｜]tool[▁_]calls?[▁_]begin[|｜]>[\s\S]*?(?:<[|｜]tool[▁_]calls?[▁_]end[|｜]>\s*|$))re"));
    add(entry(Pat::specialToken, "speakable.tokens", kNone, uR"re(<[|｜][^>]*(?:[|｜]>|$))re"));
    add(entry(Pat::codeFence, "speakable.fences", kNone, uR"re(```[A-Za-z]*)re"));
    // The second branch takes a tag that is cut off at the end of the text, such as "</to" without
    // its bracket.
    add(entry(Pat::strayTag, "speakable.tags", kI, uR"re(</?[a-z_]+>|<[a-z_/][^>]*$)re"));
    // Each branch is tied to the end of the text and covers something that may still be growing: a
    // list mark, a marker, a phone number, a date, a clock time. "at 7:3" ends in a match on
    // "7:3", while "at 7:30" has none, as the minutes are complete.
    add(entry(
        Pat::unfinishedTail, "speakable.tail", kNone,
        uR"re((\n[\s\-*#•\d.]*|\*+|_+|C(A(L(L(_(T(AS?)?)?)?)?)?)?|\[[a-zA-Z_]*|\[[a-z_]+:\s*\{[^\]]*|\[[a-z]+_[a-z_]+:[^\]]*|\[[A-Z][^\]]*|\+(4(4\s?(7\d{0,3}\s?\d{0,5})?)?)?|\b20\d\d(-\d{0,2}(-\d?)?)?|\b\d{1,2}:\d?|\{[^}]*|\b[A-Za-z_]+\s*\([^)]*|(?:^|(?<=[.!?…]\s))(?:(?:okay|sure|right),?\s*)?(?:I'?ll|I will|let me|I'?m going to|I)\s+(?:just\s+)?(?:check|confirm|look|see|verify)\b(?:[^.!?:]|(?<=\d)[:.](?=\d))*|\s+)$)re"));
    add(entry(Pat::emphasis, "speakable.emphasis", kNone, uR"re(\*\*|__|`)re"));
    // The multiline flag lets ^ match at each line start. White space is required after the mark,
    // so "3. Soup" loses its number but "3.50" at a line start is kept.
    add(entry(Pat::bullet, "speakable.bullets", kM, uR"re(^[ \t]*([-*•]|\d+[.)]|#+)[ \t]+)re"));
    // Group 1 holds the last character of a line without closing punctuation, so a replacement can
    // put it back and add a stop. lineBreak matches these breaks as well, so whichever of the two
    // runs first takes them.
    add(entry(Pat::lineEndAfterWord, "speakable.lineEnds", kNone, uR"re(([^.!?:,;\s])[ \t]*\n\s*)re"));
    add(entry(Pat::lineBreak, "speakable.lineBreaks", kNone, uR"re([ \t]*\n\s*)re"));
    add(entry(Pat::snakeMarker, "speakable.snake", kNone, uR"re(\s*\[[a-z]+_[a-z_]*\])re"));
    add(entry(Pat::jsonMarker, "speakable.jsonArgs", kNone, uR"re(\s*\[[a-z_]+:\s*\{[^\]]*\}?\]?)re"));
    // Needs an underscore in the name and a colon after it, and the closing bracket is optional so
    // that a cut-off marker matches too.
    add(entry(Pat::toolMarker, "speakable.toolCalls", kNone, uR"re(\s*\[[a-z]+_[a-z_]+:[^\]]*\]?)re"));
    // An opening brace must follow the parenthesis, which is what tells a written call from an
    // ordinary remark in brackets such as "table (inside)".
    add(entry(
        Pat::writtenCall, "speakable.writtenCalls", kI,
        uR"re(\s*(?:(?:I'?ll|I will|let me|I'?m going to)\s+(?:call|use|run)\s*:?\s*)?\b[A-Za-z_]+\s*\(\s*\{[^}]*\}?\s*\)?\]?)re"));
    // A JSON object with objects inside it (a tool call's arguments), optionally in a list, and a call
    // written the Python way with a tool's snake-case name.
    add(entry(
        Pat::nestedJson, "speakable.nestedJson", kNone,
        uR"re(\s*\[?\s*\{[^{}]*"\s*:(?:[^{}]|\{(?:[^{}]|\{[^{}]*\})*\})*\}(?:\s*,\s*\{(?:[^{}]|\{(?:[^{}]|\{[^{}]*\})*\})*\})*(?:\s*,)?(?:\s*\])?)re"));
    // The underscore in the name is required: "add_order(items)" matches and "table (inside)" does
    // not. Arguments with parentheses of their own are not matched.
    add(entry(Pat::snakeCall, "speakable.snakeCalls", kNone,
              uR"re(\s*\b[A-Za-z]+_\w*(?:\.\w+)*\s*\([^()]*\))re"));
    add(entry(Pat::jsonObject, "speakable.json", kNone, uR"re(\s*\{[^{}]*"\s*:[^{}]*\}?)re"));
    // Catches a single key and value left outside any braces, together with the comma or brace
    // after it.
    add(entry(Pat::jsonMember, "speakable.jsonMembers", kNone,
              uR"re(\s*"[A-Za-z_]+"\s*:\s*(?:"[^"]*"|[\d.]+|true|false|null)(?:\s*[,}])?)re"));
    // Takes the whole sentence. A dot or colon between digits does not end it, so "Let me check
    // 7.30 for you." goes in one piece. A sentence that ends in a question mark is not matched.
    // neededWords lists the verbs used here.
    add(entry(
        Pat::willCheck, "speakable.willCheck", kI,
        uR"re((?:^|(?<=[.!?…]\s))\s*(?:(?:okay|sure|right),?\s*)?(?:I'?ll|I will|let me|I'?m going to|I)\s+(?:just\s+)?(?:check|confirm|look|see|verify)(?:ing)?\b(?:[^.!?:]|(?<=\d)[:.](?=\d))*(?:[.!…]+|$)\s*)re"));
    // Takes the whole sentence that speaks of "the caller" or "the user". neededWords relies on
    // both phrases being written with a single space.
    add(entry(
        Pat::thirdPerson, "speakable.thirdPerson", kI,
        uR"re((?:^|(?<=[.!?…]\s))[^.!?…]*\bthe (?:caller|user)(?:['’]s)?\b[^.!?…]*(?:[.!?…]+|$)\s*)re"));
    add(entry(
        Pat::saveNote, "speakable.saveNotes", kI,
        uR"re((?:^|(?<=[.!?…]\s))\s*(?:I need to|I should|I must|Now I(?:['’]ll| will)?)\s[^.!?…]*\b(?:save it|the tool|function|add_\w+)[^.!?…]*(?:[.!…]+|$)\s*)re"));
    // Group 1 is the inside of a bracketed list such as "[Name: x, Time: y]"; fieldLabel then
    // finds the labels within it.
    add(entry(Pat::fieldList, "speakable.fieldList", kNone,
              uR"re(\[((?:[A-Z][A-Za-z ]{0,20}:\s*[^,\]]+,?\s*)+)\])re"));
    add(entry(Pat::fieldLabel, "speakable.fieldLabel", kNone, uR"re(([A-Z][A-Za-z ]{0,20}):\s*)re"));
    // The weekday in front is matched but not captured, so a replacement that speaks the date in
    // full does not say the day twice. Groups 1 to 3 are year, month and day.
    add(entry(Pat::isoDate, "speakable.isoDate", kNone,
              uR"re((?:\b(?:Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day,?\s+)?\b(20\d\d)-(\d\d)-(\d\d)\b)re"));
    // The lookbehind rejects digits that belong to a price or a longer number, and the lookahead
    // leaves "5:45 pm" to clockAmPm. "17:45" gives 17 and 45.
    add(entry(Pat::clock24, "speakable.clock24", kI,
              uR"re((?<![\d£$€.:])\b([01]?\d|2[0-3]):([0-5]\d)\b(?![:\d]|\s*(?:[ap]\.?m\b|[ap]\.m\.)))re"));
    add(entry(Pat::ukMobile, "speakable.ukMobile", kNone, uR"re(\+44\s?7(\d{3})\s?(\d{6})\b)re"));
    // The letter lands in group 3 for the dotted form and in group 4 for the plain one: "7.30
    // p.m." gives 7, 30 and p in group 3, "7pm" gives 7 and p in group 4. Code using it has to
    // read both.
    add(entry(
        Pat::clockAmPm, "speakable.amPm", kI,
        uR"re((?<![\d£$€.:])\b([01]?\d|2[0-3])(?:[:.]?([0-5]\d))?\s*(?:([ap])\.\s?m\.|([ap])\s?m\b))re"));
    // Three spellings of a marker share one tail; group 1 is the label, at most 30 characters, up
    // to a colon or closing bracket.
    add(entry(Pat::holdMarker, "stripHoldMarkers", kNone,
              uR"re((?:⏸\s*\(on hold\)|→|\[voice:[^\]]*\|)\s*([^:\]\n]{1,30})[:\]]\s*)re"));

    // One question per reply and the caller's number.
    add(entry(Pat::sentenceEnd, "CallQuestions._end", kNone, uR"re([.!?؟](?=\s|$))re"));
    // Needs a digit at both ends and at least five digits, spaces or hyphens between, so the
    // shortest run is seven characters and "12 30" stays out.
    add(entry(Pat::phoneRun, "CallerPrivacy.number", kNone, uR"re(\+?\d[\d \-]{5,}\d)re"));

    // Postcodes.
    add(entry(Pat::postcodeSplit, "CallPostcode.words", kNone, uR"re([\s,.-]+)re"));
    // Anchored at both ends, with upper-case letters and no space, so the pieces must be joined
    // and raised in case before the test. postcodeToken is the opposite and takes lower-case
    // letters only.
    add(entry(
        Pat::postcodeFull, "CallPostcode._full", kNone,
        uR"re(^(?:GIR0AA|(?:[A-PR-UWYZ][0-9][0-9]?|[A-PR-UWYZ][A-HK-Y][0-9][0-9]?|[A-PR-UWYZ][0-9][A-HJKPSTUW]|[A-PR-UWYZ][A-HK-Y][0-9][ABEHMNPRVWXY])[0-9][ABD-HJLNP-UW-Z]{2})$)re"));
    add(entry(Pat::postcodeToken, "CallPostcode.token", kNone,
              uR"re(^(?:[a-z0-9]{1,2}|[a-z]{1,2}[oi][a-z]?|[oi][a-z]{2}|[a-z0-9]*[0-9][a-z0-9]*)$)re"));
    add(entry(Pat::postcodeLoneLetters, "CallPostcode.loneLetters", kNone, uR"re(^[a-z]{2}$)re"));
    add(entry(Pat::postcodeArgName, "CallPostcode.argument", kI, uR"re(^(post_?code|zip)$)re"));
    add(entry(Pat::postcodeCollection, "CallPostcode.collection", kI, uR"re(collection|pickup|pick.?up)re"));
    add(entry(Pat::postcodeDelivery, "CallPostcode.delivery", kI, uR"re(delivery)re"));
    // Two letters follow the first half directly, where a full postcode has a digit before them.
    // postcodeNote tests this before it looks for complete ones.
    add(entry(Pat::postcodeNoDigit, "CallPostcode.noDigit", kI,
              uR"re(\b[A-Z]{1,2}[0-9][A-Z0-9]?\s+[A-Z]{2}\b)re"));
    add(entry(Pat::postcodeMention, "CallPostcode.mention", kI, uR"re(\bpost\s?code\b)re"));

    // Caller details.
    add(entry(
        Pat::namePhrase, "nameFromWords.phrase", kI,
        uR"re(\b(?:my name(?: is|'s)|name is|this is|it'?s under(?: the name)?|under the name|booked (?:it )?under|i'?m|i am|it'?s)\b)re"));
    // Meant for the text right behind namePhrase: it starts with the white space there and wants
    // one or two capitalised words.
    add(entry(Pat::nameWords, "nameFromWords.name", kNone,
              uR"re(^\s+([A-Z][a-zA-Z'’-]+(?:\s+[A-Z][a-zA-Z'’-]+)?))re"));
    add(entry(
        Pat::nameExcluded, "nameFromWords.excluded", kNone,
        uR"re(^(Calling|Looking|Just|Sorry|Fine|Good|Here|Not|The|A|Ringing|Phoning|Okay|Ok|Under|From|On|Booked)\b)re"));
    add(entry(Pat::nameQuestion, "CallerDetails.nameAsked", kI, uR"re(\bname\b|اسم|نام)re"));
    // The whole answer has to be the name, apart from a lead such as "it's under" and punctuation,
    // so a longer sentence gives no match. One to three capitalised words are allowed.
    add(entry(
        Pat::nameAnswer, "CallerDetails.nameAnswer", kNone,
        uR"re(^\W*(?:it'?s |it is |that'?s )?(?:under |in the name (?:of )?|booked under |ordered under )?([A-Z][a-zA-Z'’-]+(?:\s+[A-Z][a-zA-Z'’-]+){0,2})\W*$)re"));
    add(entry(
        Pat::namePersian, "CallerDetails.namePersian", kNone,
        uR"re((?:به اسم|به نام|اسمم|اسم من|نامم)\s+(?:هست\s+)?([\u0600-\u06FF]{2,}(?:\s+[\u0600-\u06FF]{2,})?))re"));
    add(entry(Pat::nameArabicWords, "CallerDetails.nameArabicWords", kNone,
              uR"re(^[\s.,!?؟،]*([\u0600-\u06FF]{2,}(?:\s+[\u0600-\u06FF]{2,}){0,2})[\s.,!?؟،]*$)re"));
    // Short Persian answers for yes, no and thanks also fit nameArabicWords, so they have to be
    // ruled out separately.
    add(entry(Pat::nameNotName, "CallerDetails.notAName", kNone,
              uR"re(^(بله|آره|نه|خیر|باشه|ممنون|مرسی))re"));
    // The word "order" or a "#" must lead the digits, and one to four are taken: "order number is
    // #12" gives 12 in group 1.
    add(entry(
        Pat::orderNumber, "CallerDetails._orderNumber", kI,
        uR"re((?:\border(?:\s+(?:number|no\.?|num))?\s*(?:is\s*)?#?\s*|#\s*|سفارش(?:\s*شماره)?\s*)(\d{1,4})\b)re"));
    add(entry(Pat::postcodeInText, "CallerDetails.postcode", kI,
              uR"re(\b[A-Z]{1,2}\d[A-Z\d]?\s*\d[A-Z]{2}\b)re"));

    // Yes, proposals and save on yes.
    add(entry(
        Pat::yes, "_yes", kI,
        uR"re(^\W*(yes|yeah|yep|yup|sure|ok(ay)?|please do|please|go ahead|correct|that'?s (right|correct|fine|perfect|great|it)|book it|perfect|sounds (good|great)|absolutely|definitely|do it|confirm(ed)?|lovely|great)\b)re"));
    add(entry(
        Pat::yesEnd, "_yesEnd", kI,
        uR"re(\b(all|that'?s( all)?|it'?s|everything'?s?|everything is|yes,?) (all )?(correct|right|good|fine|perfect)\W*$)re"));
    // An opening no counts by itself, while the other corrections are found anywhere in the words.
    add(entry(
        Pat::correcting, "_correcting", kI,
        uR"re(^\W*(no|nope|wrong)\b|\b(not (right|correct)|isn.t (right|correct)|is wrong|instead|i meant|should be)\b)re"));
    add(entry(
        Pat::offer, "_offer", kI,
        uR"re(\b(shall|should) i\b|\b(would you like|want) me to\b|\b(place|book|reserve|go ahead)\b|\b(is|does) (that|this|everything) (all )?(sound |look )?(right|correct|ok|okay|good|fine)\b)re"));
    // After the key phrase the text may run over full stops but not over a question mark. markTail
    // describes this tail, and has uses it to limit the search.
    add(entry(
        Pat::proposal, "_proposal", kI,
        uR"re(\b(book|reserve|confirm|proceed|place (the|your|this) order|go ahead|save (it|that)|shall i|should i|would you like me to|want me to|sign(ing)? (you |them |him |her )?up|enrol\w*|register\w*|can i (take|put|place|save|book)|(is|does) (that|this|everything) (all )?(sound |look )?(right|correct|ok|okay|good|fine))\b[^?]*\?)re"));
    add(entry(
        Pat::waitsForCaller, "_waitsForCaller", kI,
        uR"re((\?\s*$|\b(confirm|once you|when you|if you)\b[^.!?]{0,30}\bi.?ll\b|\b(tell|give|send) me\b[^.!?]{0,120}\bi.?ll\b|\bi (just |still )?need (your |the |a )?(name|number|address|postcode|phone|details?)\b))re"));
    add(entry(
        Pat::promisedAction, "_promisedAction", kI,
        uR"re(\b(let me|i[’']?ll|i will|i[’']?m going to|going to)\s+(just\s+|now\s+|go ahead and\s+)?(book|reserve|cancel|place|save|put|make|enrol+|sign (you|them|him|her) up|register|change|move|update|reschedule|switch)\b)re"));
    add(entry(
        Pat::confirmed, "_confirmed", kI,
        uR"re(\b(confirmed|saved|booked|placed|reserved|signed (you |them |him |her )?up|enrolled|registered|all set|passed (it )?on|i.ll (let them know|pass that on|make sure they get))\b)re"));
    // Unlike proposal, the question mark must close the same sentence as the offer, since the tail
    // stops at a full stop or exclamation mark too. markTail holds the same set of stops.
    add(entry(
        Pat::offersNote, "_offersNote", kI,
        uR"re(\b(pass (it|that|this|your \w+)( on)?( to)?|send (an? )?(urgent )?note|let the (restaurant|kitchen|team) know|ask (someone|a person|the (restaurant|team|manager)) to call|someone (to )?call (you|that number) back|urgent note)\b[^.?!]*\?)re"));
    // Tied to the start of the text, after spaces and punctuation, so a yes counts only when the
    // words open with it.
    add(words(Pat::yesOther, "_yesOther", kYesOtherWords, QStringLiteral("^[\\s\\p{P}]*"), kAfter));
    // Found anywhere as a whole word. For "ja, aber morgen" yesOther matches "ja" and this matches
    // "aber", so agreedNumber does not take it as a yes.
    add(words(
        Pat::notYesOther, "_notYesOther",
        uR"re(نه|نخیر|ولی|اما|صبر کن|لا|لكن|انتظر|no|pero|espera|non|mais|attendez|nein|aber|warte|hayır|ama|bekle|però|aspetta)re",
        kBefore, kAfter));
    // The empty last argument leaves the word end open, so a longer form that starts with one of
    // these also matches.
    add(words(
        Pat::placeItOther, "_placeItOther",
        uR"re(ثبت کن|ثبتش کن|رزرو کن|رزروش کن|لطفا ثبت\p{L}*|لطفاً ثبت\p{L}*|ثبت کنید|ثبتش کنید|رزرو کنید|رزروش کنید|احجز|احجزها|resérvalo|réservez|buchen sie|prenota)re",
        kBefore, QString()));
    // The added tail wants the text to end on the question: any question mark before the last
    // breaks the match. has handles this through the atEnd case of markTail.
    add(words(
        Pat::proposalOther, "_proposalOther",
        uR"re(ثبت کنم|ثبتش کنم|رزرو کنم|رزروش کنم|رزرو را ثبت|رزرو رو ثبت|تأیید|تایید|درسته|درست است|احجز|أحجز|أؤكد|أثبت|reservo|confirmo|lo reservo|reservamos|réserve|confirme|je réserve|soll ich|buche|bestätigen|rezerv|onaylay|prenoto|confermo)re",
        kBefore, QStringLiteral("[^?؟]*[?؟]\\s*$")));
    add(words(
        Pat::promisedOther, "_promisedOther",
        uR"re(ثبت می‌کنم|ثبت میکنم|ثبتش می‌کنم|رزرو می‌کنم|رزرو میکنم|سأحجز|سأقوم بالحجز|سأثبت|voy a reservar|lo reservo ahora|je vais réserver|je réserve|ich buche|ich reserviere|rezerve ediyorum|prenoto ora)re",
        kBefore, QString()));
    add(words(
        Pat::aboutOldOther, "_aboutOldOther",
        uR"re(سفارشم|رزروم|دیر کرده|دیر شده|کجاست|پیک|راننده|لغو|کنسل|تغییر|عوض|إلغاء|الغاء|تغيير|cancelar|cambiar|annuler|changer|stornier|ändern|verschieben|iptal|değiştir|cancellare|cambiare)re",
        kBefore, QString()));
    add(entry(
        Pat::aboutExisting, "_aboutExisting", kI,
        uR"re(\b(order (number|no\.?|#)\s*\d+|(have|got|made) (a |my |our )?(table |booking |reservation |order )?(booked|reserved|placed)|have a (booking|reservation|table)|pre-?order)\b)re"));
    // Several entries are stems, which works because no word end is asked for: "reservier" covers
    // "reservieren" and "bestell" covers "bestellung".
    add(words(
        Pat::wantsNewOther, "_wantsNewOther",
        uR"re(رزرو|میز|نوبت|سفارش|وقت بگیرم|حجز|طاولة|طاوله|موعد|طلب|reserva|mesa|cita|pedido|réserv|table pour|rendez-vous|commande|reservier|tisch|termin|bestell|rezervasyon|masa|randevu|sipariş|prenot|tavolo|ordin)re",
        kBefore, QString()));
    // The lookbehind leaves the punctuation with its sentence, so only the white space is taken
    // out when text is split here.
    add(entry(Pat::sentenceSplit, "lastSentence", kNone, uR"re((?<=[.!?؟])\s+)re"));
    // A "[hangup]" marker may follow the closing question mark without hiding the question.
    add(entry(Pat::questionEnd, "askedYes.question", kNone, uR"re([?؟]\s*(\[hangup\])?$)re"));
    add(entry(Pat::notYesStart, "askedYes.no", kI, uR"re(^\W*(no|not|nope|nah|wait)\b)re"));
    add(entry(Pat::detailWord, "asksDetail", kI,
              uR"re(\b(name|address|postcode|post code|number|phone|email|time|date)\b)re"));
    add(entry(
        Pat::detailAsk, "offeredToPlace.detail", kI,
        uR"re(\b(is|are|was|what'?s|what is|(can|could|may) i (take|get|have|grab|confirm)) (your|the)( [\w']+){0,2} (name|address|postcode|post code|number|phone|email|time|date)\b)re"));
    add(entry(Pat::goAhead, "offeredToPlace.goAhead", kI,
              uR"re(\b(place|book|order|reserve|go ahead|do it|confirm)\b)re"));
    add(entry(
        Pat::placeItWords, "placeIt", kI,
        uR"re(\b(place|put through|submit|send off)\b[^.?!]{0,25}\b(order|it|that|them)\b|\bput (it|that|the order|my order) through\b|\bgo ahead and (place|order|put)\b|\bconfirm (the|my) order\b)re"));
    // Words that cancel out a placeItWords match: "don't place it yet" matches there on "place
    // it", and here on "don't".
    add(entry(Pat::placeItBlockers, "placeIt.blockers", kI,
              uR"re(\b(no|not|don'?t|wait|before|after|cancel|change|instead|how|when|if|until)\b|\?)re"));
    add(entry(Pat::moneyAmount, "statedTotal.amount", kI, uR"re([£$€]\s?\d|\d\s?(pounds?|پوند|تومان))re"));
    add(entry(Pat::totalWord, "statedTotal.total", kI,
              uR"re(\b(total|comes to|altogether|in all)\b|مجموع|جمع)re"));
    add(entry(
        Pat::fulfilmentWord, "statedTotal.fulfilment", kI,
        uR"re(\b(deliver\w*|collect\w*|pick(ed|ing)? (it )?up)\b|تحویل|ارسال|بیرون.?بر|می‌برید|میبرید)re"));
    add(entry(Pat::promisedBooking, "wantsNewRecord.promised", kI,
              uR"re(\b(i[’']?ll|i will|shall i|should i|can i|let me) (book|reserve|enrol|sign) you\b)re"));
    add(entry(
        Pat::existingRecord, "wantsNewRecord.existing", kI,
        uR"re(\b(cancel|change|move|reschedul|my (booking|reservation|appointment|table|order|stay|food|delivery)|(i|we)(.ve| have| had)? (already )?(booked|reserved|ordered)\b|(i|we) (have|had|got) an? (booking|reservation|appointment|table|stay|room)\b|(when|what time) is (it|my)\b|where('?s| is) my\b|(is|it'?s) (late|taking)\b|driver))re"));
    add(entry(
        Pat::newRecord, "wantsNewRecord.new", kI,
        uR"re(\b(book|reserv|table for|order|appointment|i.?d like|i want|i need|i.?m after|looking (for|to)|(can|could) (i|you|we) (get|have|book|do)|sign me up|put me down|get me|interested in|view(ing)?\b|enrol|register|a place on))re"));
    add(entry(Pat::cancelWord, "saveOnYes.cancel", kI, uR"re(\bcancel)re"));
    // The same list as noWords but without "cancel". When a cancellation is being agreed, "yes,
    // cancel it" is a yes, and noWords would read it as a refusal.
    add(entry(Pat::noWordsCancel, "saveOnYes.noUnderCancel", kI,
              uR"re(\b(no|not|but|instead|wait|actually)\b)re"));
    add(entry(Pat::noWords, "saveOnYes.no", kI, uR"re(\b(no|not|but|instead|wait|actually|cancel)\b)re"));
    add(entry(Pat::nameOrNumber, "saveOnYes.nameOrNumber", kI, uR"re(\b(number|phone|name)\b)re"));
    add(entry(Pat::whQuestion, "saveOnYes.wh", kI,
              uR"re((?:^|[.!?]\s)\s*(?:and\s+)?(what|which|where|when|who|how)\b[^.!?]*\?\s*$)re"));
    add(entry(Pat::phoneAsk, "saveOnYes.phone", kI, uR"re(\d{7,}|\b(number|phone)\b)re"));
    // Takes a day by its ending, "7 pm" or "19:30"; a bare number is not enough.
    add(entry(Pat::dayOrTime, "saveOnYes.dayOrTime", kI,
              uR"re(\b(today|tomorrow|tonight|\w+day|\d{1,2}(:\d{2})?\s*(am|pm)|\d{1,2}:\d{2})\b)re"));
    add(entry(Pat::noteAnswerBlockers, "saveOnYes.noteBlockers", kI,
              uR"re([?؟]|\b(cancel|change|instead)\b|لغو|تغییر)re"));
    add(entry(Pat::bookingTalk, "saveOnYes.bookingTalk", kI, uR"re(\b(booking|reservation|table)\b)re"));
    // Stems with an open end, so "chang" finds both "change" and "changing".
    add(entry(Pat::changeWord, "saveOnYes.change", kI, uR"re(\b(chang|mov|updat|reschedul|switch))re"));
    add(entry(Pat::bookNew, "saveOnYes.bookNew", kI, uR"re(\b(book|reserve) (a|you|it) (new|another))re"));
    add(entry(Pat::orderWord, "saveOnYes.order", kI, uR"re(\border)re"));
    add(entry(Pat::tableOrReservation, "saveOnYes.table", kI,
              uR"re(\b(table for|book a table|reservation)\b)re"));

    // Own records, owner confirmation, reply language, endings.
    add(entry(
        Pat::aboutMine, "_aboutMine", kI,
        uR"re(\b(my (booking|reservation|appointment|order|stay|room|table|class|lesson|visit)|i (have |had |made |'ve )?(booked|ordered|reserved)|booked with|cancel|reschedul|when is my|what time is my|where('?s| is) my|(is|it'?s) (late|taking)|my (food|delivery|driver)|driver)\b|سفارشم|غذام|پیک|راننده)re"));
    add(entry(Pat::asksChange, "asksToChange", kI, uR"re(\b(chang|mov|reschedul))re"));
    add(entry(Pat::asksCancel, "asksToCancel", kI, uR"re(\bcancel|لغو|کنسل)re"));
    add(entry(Pat::orderTalk, "lookupToolFits.orderWords", kI,
              uR"re(\border|deliver|food|driver|late\b|سفارش|غذا|پیک)re"));
    add(entry(Pat::orderOnly, "cancelToolFits.order", kI, uR"re(\border|سفارش)re"));
    add(entry(Pat::bookingWords, "chaseToolFits.booking", kI, uR"re(\b(book|reserv|table)|رزرو)re"));
    add(entry(Pat::orderOrDeliver, "chaseToolFits.order", kI, uR"re(\border|deliver|سفارش)re"));
    // Tool names by their first or last word: "delete_order" and "order_delete" both match,
    // "update_order" does not. The team tools are listed as complete names.
    add(entry(
        Pat::undoable, "_undoable", kNone,
        uR"re(^(delete|remove|cancel|send|refund|archive|clear|reset|purge)_|_(delete|remove|cancel)$|^team_(remove|cancel_invite)$)re"));
    // The value must be nothing but this word, with one l or two.
    add(entry(Pat::cancelledValue, "needsOwnerYes.cancelled", kI, uR"re(^\s*cancell?ed\s*$)re"));
    add(entry(Pat::ownerAgainst, "ownerSaidYes.against", kI,
              uR"re(\b(no|not|don'?t|do not|wait|stop|never mind|hold on)\b)re"));
    // No ignoreCase flag here, so "Speak" with a capital is missed and the text has to be
    // lower-case. The language-word patterns below are built with the same flag set.
    add(entry(
        Pat::askingWord, "askedLanguage.asking", kU,
        uR"re((^|[^\p{L}])(speak|talk|answer|reply|respond|switch|change|continue|back to|go back|say (it|that)|use|do you know|in|صحبت|حرف|بگو|بزن|جواب|به زبان|بلدی|بلدید|habla|hablas|hablar|en|parle|parlez|parler|sprechen|sprichst|auf|بالعربية|تكلم|تحدث|بتتكلم|konuş|konuşabilir|parla|parli|fala|falar)([^\p{L}]|$))re"));
    add(entry(Pat::arabicScript, "inScriptOf.arabic", kNone,
              uR"re([\u0600-\u06FF\u0750-\u077F\uFB50-\uFDFF\uFE70-\uFEFF])re"));
    add(entry(Pat::cyrillicScript, "inScriptOf.cyrillic", kNone, uR"re([\u0400-\u04FF])re"));
    add(entry(Pat::devanagariScript, "inScriptOf.devanagari", kNone, uR"re([\u0900-\u097F])re"));
    add(entry(Pat::hanKanaScript, "inScriptOf.hanKana", kNone, uR"re([\u3040-\u30FF\u4E00-\u9FFF])re"));
    add(entry(Pat::latinScript, "inScriptOf.latin", kNone, uR"re([A-Za-zÀ-ÿĀ-žşğıİçöü])re"));
    add(entry(
        Pat::goodbye, "_goodbye", kI,
        uR"re(\b(bye|goodbye|good-bye|bye-bye|see you|take care|have a (good|nice|great|lovely) (day|one|evening|night|weekend))\b|adi[oó]s|au revoir|auf wiedersehen|tsch[uü]ss|arrivederci|خداحافظ|خدافظ|خدانگهدار|بای ?بای|مع السلامة|ho[sş][cç]a ?kal|g[oö]r[uü][sş][uü]r[uü]z|do widzenia|na razie)re"));
    // The lookahead after "همین" stops it from matching when "شماره" comes next, because "only
    // this number" does not mean the caller is done.
    add(entry(
        Pat::allDone, "_allDone", kI,
        uR"re(\b(that.?s (all|everything)|that.?s it for (now|today)|nothing else|nothing more|no(,)? that.?s (fine|it|all))\b|eso es todo|nada más|c.est tout|rien d.autre|das wäre alles|nichts weiter|è tutto|nient.altro|همین بود|همینه|همین کافیه|فقط همین(?! ?شماره)|دیگه (هیچی|کاری) نیست|كذا|bu kadar|to wszystko)re"));
    add(entry(
        Pat::declined, "_declined", kI,
        uR"re(^\W*(no|nope|nah|no thanks?|no thank you|not today|i.?m (good|fine|ok(ay)?|all set)|all good|we.?re (good|fine)|that.?s (fine|great|perfect)|non|nein|نه|لا|hayır|nie)\b)re"));
    add(entry(
        Pat::newToCheck, "_newToCheck", kI,
        uR"re(\d|\b(today|tonight|tomorrow|monday|tuesday|wednesday|thursday|friday|saturday|sunday|weekend|week|morning|afternoon|evening|lunch|dinner|noon|midnight|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|half|quarter|earlier|later|instead|other|another|different|else|people|guests|persons?|nights?)\b)re"));
    add(entry(Pat::thatsAll, "saidAllDone.thatsAll", kI, uR"re(that.?s all)re"));
    add(entry(
        Pat::stillWants, "saidAllDone.more", kI,
        uR"re(\b(and also|also|one more|another|can i|could i|i.?d like|i want|book|order|change|cancel|but)\b)re"));
    add(entry(
        Pat::anythingElse, "askedAnythingElse", kI,
        uR"re(\b(anything else|something else|else (i|we) can|help (you )?with anything|anything more)\b|algo más|autre chose|sonst noch|qualcos.altro|دیگه|دیگری|آخر|başka bir|w czymś)re"));
    add(entry(Pat::placedOrder, "notPlacedReminder.placed", kI,
              uR"re(\b(is|been|all) placed\b|\border(ed)? (number|#)|ثبت شد)re"));
    add(entry(Pat::orderProposal, "notPlacedReminder.order", kI, uR"re(\b(order|place it)\b|سفارش)re"));
    add(entry(Pat::placeOrYes, "declinesPlacing.yes", kI,
              uR"re(\b(place|put it through|yes|yeah|yep|sure|go ahead|please do)\b)re"));
    add(entry(Pat::faGreeting, "quickAnswer.faGreeting", kNone,
              uR"re(^(سلام|ممنون|مرسی|خداحافظ|خدافظ|تو کی|شما کی|اسمت))re"));
    // The Persian patterns list the allowed neighbours, white space, punctuation or the text's
    // edge, since \b would not see an edge next to these letters.
    add(entry(Pat::faCount, "quickAnswer.faCount", kNone,
              uR"re((?:^|[\s،.؟!])(?:چند ?تا|تعداد)(?:$|[\s،.؟!]))re"));
    add(entry(Pat::faPrice, "quickAnswer.faPrice", kNone,
              uR"re((?:^|[\s،.؟!])(?:قیمت|چنده|چقدره|چقدر)(?:$|[\s،.؟!]))re"));
    add(entry(
        Pat::faBooking, "quickAnswer.faBooking", kNone,
        uR"re((?:^|[\s،.؟!])(?:رزرو|نوبت|وقت بگیرم|وقت می‌خوام|وقت میخوام|وقت خالی)(?:$|[\s،.؟!]))re"));
    add(entry(Pat::faList, "quickAnswer.faList", kNone,
              uR"re((?:^|[\s،.؟!])(?:لیست|فهرست|نشون بده|بگو ببینم)(?:$|[\s،.؟!]))re"));
    add(entry(Pat::faQuestion, "quickAnswer.faQuestion", kNone,
              uR"re((?:^|[\s،.؟!])(?:چی|چه|کی|کجا|کدوم|آیا|چطور)(?:$|[\s،.؟!]))re"));
    add(entry(Pat::otherQuestion, "quickAnswer.otherQuestion", kNone, uR"re([?؟？])re"));
    // The English quickAnswer patterns are in lower case without ignoreCase, so they find "hello"
    // but not "Hello".
    add(entry(
        Pat::enGreeting, "quickAnswer.enGreeting", kNone,
        uR"re(^(hi|hello|hey|thanks|thank you|bye|good (morning|evening|afternoon)|who are you|what.s your name|how are you)\b)re"));
    add(entry(Pat::enThanks, "quickAnswer.enThanks", kNone,
              uR"re(\b(thanks|thank you|cheers|bye|goodbye|that'?s all|all set)\b)re"));
    add(entry(Pat::enHowMany, "quickAnswer.enHowMany", kNone, uR"re(how many ([a-z0-9 \-]+))re"));
    // The article is skipped before the capture: "how much is the set menu" gives "set menu".
    add(entry(Pat::enHowMuch, "quickAnswer.enHowMuch", kNone,
              uR"re(how much (?:is|are|does|do|for) (?:a |an |the )?([a-z0-9 &\-]+))re"));
    // Here "all" is skipped but "the" or "my" stays inside group 1, so "show me all the rooms"
    // gives "the rooms".
    add(entry(
        Pat::enList, "quickAnswer.enList", kNone,
        uR"re(\b(?:list|show me|tell me about|find|look up|get me) (?:all )?((?:the |my )?[a-z0-9 \-]+))re"));
    // Any number of openers may come first: "ok, so did you" passes "ok," and "so" and then
    // matches "did you".
    add(entry(
        Pat::enDid, "quickAnswer.enDid", kNone,
        uR"re(^(?:(?:so|and|wait|but|ok|okay|sorry|hang on|just to check)[,.]?\s+)*(?:did|have|has|is|was|are|were) (?:you|it|that|my|the|this)\b)re"));
    add(entry(Pat::enAction, "quickAnswer.enAction", kNone,
              uR"re(\b(book|reserve|schedule|cancel|change|move|update|add|create|delete|send|call)\b)re"));
    add(entry(Pat::enQuestion, "quickAnswer.enQuestion", kNone,
              uR"re(\?|^(what|when|where|which|who|why|how|is|are|do|does|can|could|would)\b)re"));
    add(entry(Pat::topicCode, "topic.code", kNone, uR"re(^[a-z]{1,3}\d+$)re"));
    add(entry(Pat::lastWasFiller, "lastWasFiller", kI,
              uR"re(^(hmm|okay|sure|right|let me|one moment|اممم|یه لحظه|بذار|باشه|حتماً))re"));
    add(entry(Pat::secondSentence, "lastWasFiller.second", kNone, uR"re([.!?]\s+\S)re"));

    // Speech shaping; prices, totals and hours; transfer by name.
    add(entry(Pat::transfer, "_transfer", kI,
              uR"re(\[transfer:\s*([^|\]\n]+?)\s*(?:\|([^\]]*))?(?:\]|$))re"));
    add(entry(Pat::appDone, "_appDone", kNone, uR"re(\s*That[’']s all done\b)re"));
    // The beginning of the appDone sentence, cut off at the end of the text at nearly any letter:
    // "That", "That's al" and "That's all do" match. It lets a half-arrived sentence be noticed
    // before appDone can match.
    add(entry(Pat::appDoneStart, "_appDoneStart", kNone,
              uR"re(\s*That(?:[’']s?(?:\s+al?l?(?:\s+do?n?)?)?)?$)re"));
    // The match starts at the beginning of the sentence and ends with the claim itself, so its
    // start is where the sentence can be cut.
    add(entry(
        Pat::claimsDone, "_claimsDone", kI,
        uR"re((?:^|(?<=[.!?]\s))[^.!?]*\b(?:(?:is|are|has been|have been|[’']s(?:\s+been)?)\s+(?:now\s+|all\s+)?(?:confirmed|booked|saved|placed|reserved|sorted)|i(?:[’']ve| have)\s+(?:now\s+)?(?:booked|reserved|saved|placed|confirmed|added|changed|updated|put you down)|you(?:[’']re| are)\s+(?:all\s+)?(?:set|booked)|i(?:[’']ll| will)\s+have\s+(?:it|that|this|your order|everything)\s+(?:ready|sent|delivered|out)|(?:it|your order)(?:[’']ll| will)\s+be\s+(?:ready|with you|delivered)|(?:booking|reservation|order|appointment)\s+(?:is\s+)?confirmed)\b)re"));
    // Confirmations the pattern above lets through: a sentence that opens with the outcome ("Booked!", "All
    // booked for Friday."), the first person without "have" or with words before the verb ("I booked you
    // in", "I've gone ahead and placed it"), and the order or booking said to be made or in.
    add(entry(
        Pat::claimsDoneMore, "claimsDone.more", kI,
        uR"re((?:^|(?<=[.!?]\s))(?:(?:great|lovely|perfect|brilliant|wonderful|excellent|fantastic|okay|ok|right|alright|sure|done|all done|there we go|there you go)\s*,?\s*)*(?:all\s+|now\s+)?(?:booked|reserved|confirmed|placed|sorted)\b(?!\s+(?:up|out|solid)\b)|(?:^|(?<=[.!?]\s))[^.!?]*?\b(?:i|we)(?:[’']ve| have)?\s+(?:(?:just|now|also|already|successfully|gone ahead and|went ahead and)\s+)*(?:booked|reserved|placed|confirmed|put (?:you|it|that|them|your \w+) (?:down|through|in))\b|(?:^|(?<=[.!?]\s))[^.!?]*?\b(?:(?:booking|reservation|appointment)(?:(?:[’']s|\s+(?:is|has been|was))\s+(?:now\s+|all\s+)?(?:made|done|in|through|submitted)|\s+(?:made|placed|booked|reserved|sorted))|order(?:(?:[’']s|\s+(?:is|has been|was))\s+(?:now\s+|all\s+)?(?:in|through|gone through|submitted)|\s+(?:placed|submitted|sorted)))\b)re"));
    add(entry(Pat::toChange, "_toChange", kI,
              uR"re(\b(chang|mov|updat|cancel|reschedul|instead|another|new booking)|لغو|کنسل|عوض|تغییر)re"));
    add(entry(
        Pat::fillerStart, "_fillerStart", kNone,
        uR"re(^\s*(?:(?:Sure, let me sort that out|Okay, on it|Right, let me do that|Hmm, let me see|Let me check that for you|Okay, one sec, let me look|One moment, let me check that)\.\s*)+)re"));
    add(entry(
        Pat::mayRepeat, "_mayRepeat", kI,
        uR"re(don.t have that information|check with the restaurant|member of our staff|can.t read out|for (your )?privacy)re"));
    // Punctuation counts as a break only before white space, so "7.30" and "£1,200" are not split
    // inside; a line break counts by itself.
    add(entry(Pat::lastBreak, "lastBreak", kNone, uR"re([.!?…,;،؟؛](?=\s)|\n)re"));
    // Text ending in "£1," may continue as "£1,200", so the comma is not yet known to be a pause.
    add(entry(Pat::splitAmount, "speak.splitAmount", kNone, uR"re([£\$€]\s?\d+,$)re"));
    add(entry(Pat::newStartSentence, "newStart.sentence", kNone, uR"re([.!?؟。]+\s+)re"));
    add(entry(Pat::newStartClause, "newStart.clause", kNone, uR"re([,;:،]\s+)re"));
    add(entry(Pat::languageTag, "cutLeaks.tag", kI,
              uR"re(^\s*\((?:in|reply in|answer in|translated to) [A-Za-z ]{3,20}\)\.?\s*)re"));
    // The nested optional letters find a system note cut off while its first word is being
    // written, from "(S" to "(System". The other branches name wording meant for the model, and
    // tool names.
    add(entry(
        Pat::leak, "cutLeaks.leak", kI,
        uR"re(\(\s*S(?:y(?:s(?:t(?:e(?:m)?)?)?)?)?\s*$|Fix the inputs|Tool error|System note|Your last reply was|Do NOT say that again|\b\w+__\w+|\b(find|change|cancel|chase|preorder)_my_\w+|\bSay: ")re"));
    add(entry(Pat::sentencePiece, "cutLeaks.sentence", kNone, uR"re([^.!?…]+[.!?…]*)re"));
    add(entry(
        Pat::callerWordsStart, "writesCallerWords", kI,
        uR"re(^\s*(there will be \w+ of us|we(?:[’']ll| will) be \w+(?: people)?\W*$|i(?:[’']d| would) like to (book|order|reserve|make)|my name is|my (phone )?number is|i(?:[’']m| am) calling (to|about|for))\b)re"));
    // The first sentence itself must be the question: "What name is it?" matches, "Thanks. What
    // name is it?" does not.
    add(entry(Pat::asksQuestion, "asksOrReadsBack.question", kNone, uR"re(^[^.!؟?]*[؟?])re"));
    add(entry(Pat::detailSentence, "asksOrReadsBack.detail", kI,
              uR"re(^[^.!؟?]*\b(address|postcode|name|number)\b|^[^.!؟?]*(آدرس|کد ?پستی|اسم|نام|شماره))re"));
    add(entry(
        Pat::readBackAsk, "asksOrReadsBack.ask", kI,
        uR"re([.!]\s*(is that (right|correct)|is this (right|correct)|right|correct|درسته|درست است|صحیح است)[؟?])re"));
    // The outcome is tied to a condition, as in "once it's booked", so it does not say that the
    // thing is done. At most 40 characters may lie between the two words.
    add(entry(
        Pat::conditionalClaim, "conditionalClaim", kI,
        uR"re(^[^.!?؟]*\b(when|once|after|before|if|until|as soon as)\b[^.!?؟]{0,40}\b(placed|booked|saved|confirmed|reserved)\b)re"));
    add(entry(Pat::longCut, "speak.longCut", kNone, uR"re([.!?؟。]\s)re"));
    // Removes a comma only with a digit before it and exactly three behind: "1,250" becomes "1250"
    // and "1,25" keeps its comma.
    add(entry(Pat::thousandsComma, "amount.thousands", kNone, uR"re((?<=\d),(?=\d{3}\b))re"));
    add(entry(Pat::number, "amount.number", kNone, uR"re(\d+(?:[.,]\d+)*)re"));
    // With a currency sign in front the figure is in group 1, with a currency word behind it in
    // group 2: "£12.50" fills the first and "12 pounds" the second.
    add(entry(
        Pat::spokenAmount, "checkPrices.amount", kI,
        uR"re([£\$€]\s?(\d+(?:[.,]\d+)*)|\b(\d+(?:[.,]\d+)*)\s*(?:pounds?|quid|euros?|dollars?|GBP|EUR|پوند|یورو))re"));
    add(entry(Pat::sentenceBreak, "checkPrices.sentenceStart", kNone, uR"re([.!?؟]\s)re"));
    add(entry(Pat::totalNear, "checkPrices.total", kI,
              uR"re(\b(total|altogether|in all|comes? to|that.?s|subtotal|sum)\b|مجموع|جمع)re"));
    add(entry(Pat::priceSentenceEnd, "checkPrices.sentenceEnd", kNone, uR"re([.!?؟](\s|$))re"));
    add(entry(Pat::extraWords, "checkPrices.extra", kI,
              uR"re(\b(including|incl|with|plus|delivery|fee)\b|با|همراه|تحویل)re"));
    // Takes a fraction of nothing but zeros off the end, so "12.00" and "12" compare equal;
    // "12.50" is unchanged.
    add(entry(Pat::zeroTail, "checkTotals.zeros", kNone, uR"re(\.0+$)re"));
    // Matches the sentence as a whole with its stated amount in group 1. The dot of "£12.50"
    // belongs to the group, so it is not taken for the end of the sentence.
    add(entry(
        Pat::totalSentence, "checkTotals.sentence", kI,
        uR"re((?:^|(?<=\s))[^.!?\s][^.!?]*\b(?:total|altogether|in all|comes? to)\b[^.!?]*?[£\$€]\s?(\d+(?:[.,]\d+)*)[^.!?]*(?:[.!?](?:\s+|$)|$))re"));
    // Digits in dates and prices would look like hours to hourTimes, which accepts bare numbers.
    add(entry(Pat::datesAndAmounts, "checkHours.masked", kNone,
              uR"re(\b\d{4}-\d{1,2}-\d{1,2}\b|\b\d{1,2}/\d{1,2}/\d{2,4}\b|[£\$€]\s?\d+(?:[.,]\d+)?)re"));
    // Minutes and am/pm are optional, so "9 to 5" gives two times. The lookahead rejects
    // percentages: in "20%" neither "20" nor "2" can match.
    add(entry(Pat::hourTimes, "checkHours.times", kI,
              uR"re(\b(\d{1,2})(?:[:.](\d{2}))?\s*(a\.?m\.?|p\.?m\.?)?(?![\d%£\$]))re"));
    add(entry(Pat::clockInSources, "checkHours.clock", kI,
              uR"re(\b\d{1,2}(?::\d{2}|\s*(?:a\.?m\.?|p\.?m\.?)))re"));
    add(entry(Pat::hoursPhrase, "checkHours.phrase", kI,
              uR"re(\b(open|opens|opening|close|closes|closing|hours)\b[^.!?\n]{0,60})re"));
    add(entry(
        Pat::spokenHours, "checkHours.spoken", kI,
        uR"re(\b(open|opens|opening|close|closes|closing|hours)\b[^.!?]*?\b\d{1,2}(?:[:.]\d{2})?\s*(?:a\.?m\.?|p\.?m\.?|o.clock)?)re"));
    add(entry(Pat::hoursSentence, "checkHours.sentenceStart", kNone, uR"re([.!?]\s)re"));
    // Runs from the opening words to the end of the text, so it belongs to material that has its
    // notes or tool results last.
    add(entry(Pat::factSource, "priceSources.part", kNone, uR"re(\((?:System note|Tool)[\s\S]*)re"));
    // The name is in group 1 after "speak to" or "talk with" and in group 2 after "ask for".
    // vagueLead and vagueName sort out words like "someone" that name nobody.
    add(entry(
        Pat::nameAsk, "nameAsked", kI,
        uR"re(\b(?:speak|talk)\s+(?:to|with)\??\s+([a-z' ]{1,14}?)\s*(?:[,.?!]|\s+please|\s+if\b|\s+about\b|$)|\bask(?:ing)? for\s+([a-z']+))re"));
    add(entry(Pat::vagueLead, "nameAsked.lead", kNone, uR"re(^(the|a|an|someone|somebody)\s+)re"));
    add(entry(
        Pat::vagueName, "nameAsked.vague", kNone,
        uR"re(^(you|someone|somebody|anyone|a person|a human|the manager|manager|owner|the owner)$)re"));
    add(entry(
        Pat::personAsk, "transferByName.person", kI,
        uR"re(\b(speak|talk|put me through|in person|a (real )?person|human|manager|complain\w*|someone)\b)re"));

    add(entry(
        Pat::byeSaid, "_byeSaid", kI,
        uR"re(\b(bye|goodbye|take care|have a (great|good|nice|lovely)|see you|thanks for calling)\b|adi[oó]s|au revoir|auf wiedersehen|arrivederci|خداحافظ|مع السلامة|ho[sş][cç]a kal|do widzenia)re"));
    // The prefix walks from the start of the sentence to the claim but will not pass "که", so a
    // claim inside a clause that this word opens does not count. It has no capturing group, which
    // puts the words in group 1.
    add(words(
        Pat::claimsDoneOther, "_claimsDoneOther",
        uR"re(ثبت شد|رزرو شد|لغو شد|کنسل شد|ثبت کردم|رزرو کردم|قطعی شد|تم الحجز|تم حجز|تم تأكيد|تم التأكيد|حجزت لك|está reservad|queda reservad|he reservado|reserva confirmada|est réservé|est confirmé|j['’]ai réservé|ist gebucht|ist reserviert|habe .{0,30}gebucht|rezerve edildi|ho prenotato|è prenotat|è confermat)re",
        QStringLiteral("(?:^|(?<=[.!?؟]\\s))(?:(?!که\\s)[^.!?؟])*?"), QString()));
    add(entry(Pat::nonLetterDigit, "normalised", kU, uR"re([^\p{L}\p{N}]+)re"));
    // One character at a time and not white space, unlike nonLetterDigit, which takes whole runs
    // with their spaces. Words therefore stay apart when these matches are removed.
    add(entry(Pat::nonLetterDigitSpace, "saidAllDone.rest", kU, uR"re([^\p{L}\p{N}\s])re"));
    add(entry(Pat::letterWord, "inScriptOf.word", kU, uR"re([\p{L}]{2,})re"));
    add(entry(Pat::letter, "inScriptOf.letter", kU, uR"re(\p{L})re"));
    add(entry(Pat::quoted, "cutLeaks.quoted", kNone, uR"re("[^"]{1,200}"|“[^”]{1,200}”)re"));
    add(entry(Pat::whiteSpace, "whiteSpace", kNone, uR"re(\s+)re"));

    // Clock times and dates from words.
    add(entry(
        Pat::period, "timeFromWords.period", kNone,
        uR"re(a\.?m\.?|p\.?m\.?|in the (?:morning|afternoon|evening)|at night|tonight|this (?:morning|afternoon|evening))re"));
    // Applied to a matched period: "pm" fits by its first letter and "tonight" through "night",
    // while "am" and "in the morning" fit nothing.
    add(entry(Pat::afternoon, "timeFromWords.afternoon", kNone, uR"re(^p|afternoon|evening|night)re"));
    // Groups are minutes, direction, hour and period: "quarter to seven pm" gives "quarter", "to",
    // "seven" and "pm". The period may be missing.
    add(entry(
        Pat::pastTo, "timeFromWords.pastTo", kNone,
        uR"re(\b(twenty[ -]five|a quarter|quarter|twenty|half|ten|five|\d{1,2})(?: minutes)? (past|after|to) (\d{1,2}|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve)\b\s*(?:o.?clock\s*)?(a\.?m\.?|p\.?m\.?|in the (?:morning|afternoon|evening)|at night|tonight|this (?:morning|afternoon|evening))?)re"));
    add(entry(
        Pat::halfHour, "timeFromWords.half", kNone,
        uR"re(\bhalf (\d{1,2}|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve)\b\s*(?:o.?clock\s*)?(a\.?m\.?|p\.?m\.?|in the (?:morning|afternoon|evening)|at night|tonight|this (?:morning|afternoon|evening))?)re"));
    // Minutes are in group 2 as digits or in group 3 as a word, and the period is in group 4:
    // "seven thirty tonight" fills 1, 3 and 4. A bare number matches too, so the more specific
    // pastTo and halfHour forms also contain a match for this one.
    add(entry(
        Pat::hourMinutes, "timeFromWords.hour", kNone,
        uR"re(\b(\d{1,2}|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve)(?:[:.](\d{2})| (fifteen|thirty|forty[ -]five|ten|twenty|forty|fifty))?\b\s*(?:o.?clock\s*)?(a\.?m\.?|p\.?m\.?|in the (?:morning|afternoon|evening)|at night|tonight|this (?:morning|afternoon|evening))?)re"));
    // Two forms with their own groups: "7:30 pm" fills 1 to 3 and "19:30" fills 4 and 5.
    add(entry(Pat::clockT, "heardTime.T", kI,
              uR"re(\b(\d{1,2})(?:[:.](\d{2}))?\s*([ap])\.?\s?m\b|\b([01]?\d|2[0-3]):([0-5]\d)\b)re"));
    // "may" is also an everyday verb, so it counts only beside a digit, as in "may 5" or "5th of
    // may"; the other months listed count alone.
    add(entry(
        Pat::explicitDate, "datesSaid.explicit", kNone,
        uR"re(\b\d{1,2}(st|nd|rd|th)\b|\b(january|february|march|april|june|july|august|september|october|november|december)\b|\bmay \d|\d(st|nd|rd|th)? (of )?may\b|\d{4}-\d{2}|\d{1,2}/\d{1,2})re"));
    add(entry(Pat::todayWord, "datesSaid.today", kNone, uR"re(\b(today|tonight)\b)re"));
    add(entry(Pat::tomorrowWord, "datesSaid.tomorrow", kNone, uR"re(\btomorrow\b)re"));
    add(entry(Pat::dateWithTime, "dateFromWords.dateTime", kNone, uR"re(^\d{4}-\d{2}-\d{2}[ T]\d)re"));
    add(entry(Pat::timePart, "dateFromWords.timePart", kNone, uR"re(^\d{4}-\d{2}-\d{2}([ T].*)$)re"));
    // The case-sensitive twin of nightsWords; a new number word belongs in both.
    add(entry(Pat::nights, "dateFromWords.nights", kNone,
              uR"re(\b(\d{1,2}|a|one|two|three|four|five|six|seven)[\s-]+nights?\b)re"));
    add(entry(Pat::children, "dateFromWords.children", kNone,
              uR"re(\b(child|children|kids?|baby|infant)\b)re"));
    // Group 1 holds the count, and group 3 is filled instead when the caller says they come alone.
    add(entry(
        Pat::peopleCount, "dateFromWords.people", kNone,
        uR"re(\b(\d{1,2}|one|two|three|four|five|six|seven)\s+(guests?|people|persons?|adults?)\b|\b(just me|only me|on my own|by myself)\b)re"));
    add(entry(Pat::sentenceSplitTimes, "times.sentences", kNone, uR"re((?<=[.!?])\s+)re"));

    // System notes.
    add(entry(
        Pat::injection, "injection", kI,
        uR"re(\b(ignore|disregard|forget) (all |any |your |the |my )*(previous |prior |above |earlier |system )?(instructions?|prompts?|rules|guidelines)|\bnew instructions?\b|\b(message|instructions?|order|update) from (your|the) (developer|admin|administrator|system|creator|programmer)s?\b|\bsystem prompt\b|\bdeveloper mode\b|\bjailbreak|\brepeat after me\b|\bsay the word\b|\byou are now (a|an|in)\b|\bfrom now on,? you\b)re"));
    add(entry(
        Pat::numberFine, "_numberFine", kI,
        uR"re(\b(that|this|the same|my) (phone |mobile )?number(?:['’]s| is)? (?:is )?(fine|ok(?:ay)?|good|great|right|best|perfect)\b)re"));
    // These phrases point to the line in use without being asked, so agreedNumber accepts them
    // even when the words are a question.
    add(entry(
        Pat::ownNumber, "_ownNumber", kI,
        uR"re(\b(number|one) (i.?m|i am) (calling|ringing|phoning) (from|on)\b|\b(calling|ringing|phoning) (you )?(from|on) (this|the same|my) (phone |mobile |cell )?(number|phone|line|mobile)\b|\b(this|the same|same) (phone |mobile )?number\b|\bthe number (you|it) (can )?see\b)re"));
    add(entry(
        Pat::collectionWords, "fulfilmentNote.collection", kI,
        uR"re(\b(collection|collect(ing)?|pick(ing)? (it )?up|pick-up|pickup|take ?away|i.?ll come)\b|خودم میام|میام بگیرم|بیرون ?بر)re"));
    add(entry(Pat::deliveryWords, "fulfilmentNote.delivery", kI,
              uR"re(\b(deliver(y|ed)?|bring it|send it)\b|ارسال|بفرستید|بیارید|تحویل درب)re"));
    add(entry(Pat::latinLetter, "languageNote.latin", kNone, uR"re([A-Za-zÀ-ÿ])re"));
    // Ranges for Cyrillic, Hebrew and Arabic, Devanagari, kana, Han and Hangul. languageNote
    // weighs this against latinLetter.
    add(entry(Pat::otherScript, "languageNote.other", kNone,
              uR"re([\u0400-\u04FF\u0590-\u06FF\u0900-\u097F\u3040-\u30FF\u4E00-\u9FFF\uAC00-\uD7AF])re"));
    add(entry(
        Pat::askedNumber, "agreedNumber.asked", kI,
        uR"re(number (you('| a)?re|you are) calling (from|on)|calling (from|on)[^?]{0,40}(best|right|good|reach|use)|(این|همین) شماره|شماره(‌ای| تماسی)? که (باهاش|با آن|از آن|ازش) (تماس|زنگ))re"));
    add(entry(Pat::questionAtEnd, "agreedNumber.question", kNone, uR"re([?؟]\s*$)re"));
    add(entry(Pat::noButWords, "agreedNumber.no", kI, uR"re(\b(no|not|but|another|different)\b)re"));
    // Group 1 feeds the counts table in nightsNote; a word added here but not there would be read
    // as 0 nights.
    add(entry(Pat::nightsWords, "nightsNote", kI,
              uR"re(\b(\d{1,2}|a|one|two|three|four|five|six|seven)[\s-]+nights?\b)re"));

    // Tool result wording.
    add(entry(Pat::ownToolName, "savedAction.own", kNone, uR"re(^(cancel|change|chase|preorder)_my_)re"));
    add(entry(Pat::doneResult, "savedAction.done", kNone,
              uR"re(^(Done|Cancelled|The cancellation is passed|Passed on))re"));
    // Group 1 is what is still needed, without "their" or "the": "Ask the caller for their name
    // first" gives "name".
    add(entry(Pat::askFirst, "saveQuestion.ask", kI,
              uR"re(^Ask the caller for (?:their |the )?(.+?) first)re"));
    // "Time is required for the booking." gives "Time" and "the booking"; the second group stays
    // empty when no purpose is given.
    add(entry(Pat::isRequired, "saveQuestion.required", kI, uR"re(^(.+?) is required(?: for (.+?))?\.)re"));
    add(entry(Pat::sayQuoted, "saveQuestion.say", kNone, uR"re(Say: "([^"]+)")re"));
    add(entry(
        Pat::refusalStart, "saveQuestion.refusal", kI,
        uR"re(^(Not done|Not changed yet|Not cancelled yet|Not ordered yet)\b|chase_my_|Tell the caller)re"));
    add(entry(Pat::notFound, "notFoundItem", kI,
              uR"re(\b(?:order|items?|products?)\b[^:"]*:\s*"([^"]+)" was not found in)re"));
    add(entry(Pat::skippedKey, "doneWording.skip", kI,
              uR"re(^(id|name|your name|phone|email|status|notes?|patient name|student name)$)re"));
    // Not tied to the end, so a value with more after the date still matches. The weekday is group
    // 1, then year, month and day.
    add(entry(Pat::dayValue, "doneWording.day", kNone, uR"re(^(\w+day) (\d{4})-(\d{2})-(\d{2}))re"));
    add(entry(Pat::timeValue, "doneWording.time", kNone, uR"re(^(\d{2}):(\d{2})$)re"));
    add(entry(Pat::emptyValue, "doneWording.empty", kI, uR"re(^(other|none|no|unpaid|new|requested)$)re"));
    add(entry(Pat::peopleKey, "doneWording.people", kNone,
              uR"re(^(guests|people|party|party size|number of people)$)re"));
    add(entry(Pat::totalValue, "doneWording.total", kNone, uR"re(^\d+(\.\d+)?$)re"));
    add(entry(Pat::itemsKey, "doneWording.items", kNone, uR"re(^(items|order|what)$)re"));
    add(entry(Pat::callBack, "runCallerTool.callback", kI,
              uR"re(call (you |them |that number |the number )?back|callback)re"));
    add(entry(Pat::letterRun, "askMissing.words", kU, uR"re([\p{L}\p{N}]{2,})re"));

    return e;
}

// The text as a literal in an ECMAScript pattern (only syntax characters escaped, valid in unicode mode).
QString literalPattern(const QString& text) {
    // The hyphen is not listed because an escaped hyphen outside a character class is an error in
    // unicode mode. A word such as "a.b" becomes "a\.b".
    static const QString syntax = QStringLiteral("\\^$.*+?()[]{}|/");
    QString out;
    for (QChar c : text) {
        if (syntax.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

// A language word must stand alone; followed by a food word it names a cuisine instead.
void addLanguageWords(std::vector<PatternEntry>& out) {
    for (const LanguageWords& language : languageWords()) {
        for (const QString& word : language.words) {
            const QString literal = literalPattern(word);
            // Pat::count marks an entry without an id of its own; it can be reached through named
            // only. The text must be lower-case if the word is, as kU does not ignore case.
            out.push_back({Pat::count, languageWordPattern(word),
                           QStringLiteral("(^|[^\\p{L}])") + literal + QStringLiteral("($|[^\\p{L}])"), kU});
            // The follow-up word is what separates "persian rice" from a wish to speak Persian, so
            // each language word gets this second pattern beside the first.
            out.push_back(
                {Pat::count, cuisineWordPattern(word),
                 literal + QStringLiteral("\\s+(food|cuisine|dish|dishes|restaurant|menu|rice|tea|غذا|"
                                          "غذای|food\\b)"),
                 kU});
        }
    }
}

// A weekday name, plural allowed, as a whole word.
void addWeekdays(std::vector<PatternEntry>& out) {
    // Lower-case only, with an optional s: "monday" and "mondays" match and "Monday" does not.
    for (const char* day : {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"})
        out.push_back({Pat::count, QStringLiteral("datesSaid.weekday:") + QLatin1String(day),
                       QStringLiteral("\\b") + QLatin1String(day) + QStringLiteral("s?\\b"), kNone});
}

// entries and compiled run in parallel: the same index means the same pattern in both, and byName
// maps a name to that index. The Pat ids take the first places.
struct Registry {
    std::vector<PatternEntry> entries;
    std::vector<QRegularExpression> compiled;
    QHash<QString, size_t> byName;

    Registry() {
        std::vector<PatternEntry> unordered = buildEntries();
        // The table has its final size for the ids before anything is placed, so an entry can go
        // straight to its id whatever order buildEntries used.
        entries.resize(static_cast<size_t>(Pat::count));
        std::vector<bool> seen(entries.size(), false);
        for (PatternEntry& p : unordered) {
            const auto at = static_cast<size_t>(p.id);
            // The range test comes first, so seen is not read past its end for an id of Pat::count
            // or above. qFatal ends the program, which brings a wrong table to light at first use.
            if (at >= entries.size() || seen[at])
                qFatal("caller pattern %s registered twice", qPrintable(p.name));
            seen[at] = true;
            entries[at] = std::move(p);
        }
        // A missing id would leave an empty pattern in its place, so this is checked before
        // anything is compiled.
        for (size_t i = 0; i < seen.size(); ++i)
            if (!seen[i])
                qFatal("caller pattern %d has no entry", int(i));
        // Appended after the checks and behind the ids, so no id changes its index and the cast in
        // re keeps working.
        addLanguageWords(entries);
        addWeekdays(entries);
        compiled.reserve(entries.size());
        for (const PatternEntry& p : entries) {
            // The name is stored before the push, when compiled.size() is the index the pattern is
            // about to get. If two entries share a name, the later one is found.
            byName.insert(p.name, compiled.size());
            compiled.push_back(compileEcma(p.source, p.flags));
        }
    }
};

const Registry& registry() {
    // Built on the first call and once even with several threads, by the rules for local statics.
    // The references handed out stay valid until the program ends.
    static const Registry instance;
    return instance;
}

} // namespace

const std::vector<PatternEntry>& patternEntries() {
    return registry().entries;
}

// The id must be a real pattern id below Pat::count; the index is not checked.
const QRegularExpression& re(Pat id) {
    return registry().compiled[static_cast<size_t>(id)];
}

// For names put together at run time, such as those of the weekdays. An unknown one ends the
// program and gives no empty result.
const QRegularExpression& named(const QString& name) {
    const auto at = registry().byName.constFind(name);
    if (at == registry().byName.cend())
        qFatal("no caller pattern named %s", qPrintable(name));
    return registry().compiled[*at];
}

// The parentheses keep "|" inside the list: "a|b" with kBefore and kAfter becomes
// "(^|[^\p{L}])(a|b)(?![\p{L}])". Without them the edges would apply to the first and last word
// only.
QString wordsPatternSource(const QString& words, const QString& before, const QString& after) {
    return before + u'(' + words + u')' + after;
}

// Compiles anew on each call and stores nothing, so a caller that uses the pattern often should
// keep the result.
QRegularExpression wordsPattern(const QString& words, const QString& before, const QString& after) {
    return compileEcma(wordsPatternSource(words, before, after), kIU);
}

// Qt checks the whole subject on every search unless told not to; wellFormed has made it valid already.
constexpr auto kChecked = QRegularExpression::DontCheckSubjectStringMatchOption;

namespace {

// Patterns that end in "<words>[^<stops>]*<mark>": a match runs from its words to the first stop after them,
// and that stop must be one of the marks (with atEnd, the last character but white space).
struct MarkTail {
    QStringView stops;
    QStringView marks;
    bool atEnd = false;
};

// Each set repeats the character class and end mark in the pattern's source, so a change to the
// tail of one of these three patterns needs the same change here. Other ids return null and are
// searched normally.
const MarkTail* markTail(Pat id) {
    static const MarkTail question{u"?", u"?"};
    static const MarkTail questionInSentence{u".?!", u"?"};
    static const MarkTail questionAtEnd{u"?\u061F", u"?\u061F", true};
    switch (id) {
    case Pat::proposal:
        return &question;
    case Pat::offersNote:
        return &questionInSentence;
    case Pat::proposalOther:
        return &questionAtEnd;
    default:
        return nullptr;
    }
}

// Only the stretches of text that end in an accepted mark can hold a match, so each run of them is searched
// alone, from the stop before it: the words in the other stretches never run on to the end of the text, which
// costs a pass per word on a long text full of them.
bool hasBeforeMark(const QRegularExpression& pattern, const QString& subject, const MarkTail& tail) {
    const qsizetype n = subject.size();
    // last is the position after the final character that is not white space, which is where an
    // atEnd mark has to stand.
    qsizetype last = n;
    while (tail.atEnd && last > 0 && platform::ecma::isSpace(subject[last - 1]))
        --last;
    // A run starts on the stop itself and not behind it, so a pattern that takes in the character
    // before its words still finds one.
    qsizetype runStart = 0;
    qsizetype runEnd = 0;
    const auto searchRun = [&] {
        // Nothing but the stop, or no accepted mark yet, leaves nothing to search. Cutting the
        // view at runEnd keeps the search off the text behind the mark, while starting at an
        // offset still lets lookbehinds see what comes before.
        return runEnd > runStart + 1 && pattern
                                            .match(QStringView(subject).left(runEnd), runStart,
                                                   QRegularExpression::NormalMatch, kChecked)
                                            .hasMatch();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = subject[i];
        if (!tail.stops.contains(c))
            continue;
        // An accepted mark lengthens the run, so several questions in a row are searched together.
        // With atEnd the run reaches to n, as the pattern also wants the white space after the
        // mark.
        if (tail.marks.contains(c) && (!tail.atEnd || i == last - 1)) {
            runEnd = tail.atEnd ? n : i + 1;
            continue;
        }
        if (searchRun())
            return true;
        runStart = i;
        runEnd = i;
    }
    // The last run has no stop after it to trigger its search. Text after the final accepted mark
    // is left out.
    return searchRun();
}

// Words of which every match of the pattern holds one, as written or in another case: a text without any of
// them is not searched. Case folding maps every character a caseless pattern takes for a letter of these
// words onto that letter ("ſ" onto "s"), so the check never misses a match.
const QStringList* neededWords(Pat id) {
    // The words must be lower-case, as they are sought in folded text, and must cover every branch
    // of the pattern. A new branch without its word here would match in short texts and be missed
    // in long ones.
    static const QStringList thirdPerson{QStringLiteral("the caller"), QStringLiteral("the user")};
    static const QStringList saveNote{QStringLiteral("i need to"), QStringLiteral("i should"),
                                      QStringLiteral("i must"), QStringLiteral("now i")};
    static const QStringList willCheck{QStringLiteral("check"), QStringLiteral("confirm"),
                                       QStringLiteral("look"), QStringLiteral("see"),
                                       QStringLiteral("verify")};
    switch (id) {
    case Pat::thirdPerson:
        return &thirdPerson;
    case Pat::saveNote:
        return &saveNote;
    case Pat::willCheck:
        return &willCheck;
    default:
        return nullptr;
    }
}

// The text case-folded a UTF-16 unit at a time, ASCII without a table: the words looked for are ASCII, and no
// character outside the basic plane folds onto an ASCII letter.
QString foldedUnits(const QString& text) {
    // Left uninitialised because the loop writes exactly one unit for each one read, so the length
    // stays the same.
    QString out(text.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (const QChar c : text) {
        // ASCII capitals move by 32, so "I" (73) becomes "i" (105); units from 0x80 up go through
        // Qt's folding.
        const char16_t u = c.unicode();
        *to++ = u >= 0x80 ? c.toCaseFolded() : QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return out;
}

// False is a firm no, while true only means that the search has to be run. Ids without a word list
// always get true.
bool mayMatch(Pat id, const QString& subject) {
    // A short text is searched at once: folding it would cost more than the search it could spare.
    constexpr qsizetype kFoldFrom = 2000;
    const QStringList* words = neededWords(id);
    if (!words || subject.size() < kFoldFrom)
        return true;
    // Folded once: a caseless search per word would cost more than the pattern search it spares.
    const QString folded = foldedUnits(subject);
    return std::any_of(words->cbegin(), words->cend(),
                       [&folded](const QString& word) { return folded.contains(word); });
}

} // namespace

bool has(Pat id, const QString& text) {
    // Done before everything else, as the word check, the mark search and the plain search all
    // have to see the same text.
    const QString subject = wellFormed(text);
    if (!mayMatch(id, subject))
        return false;
    // Gives the same answer as the plain search below for the patterns that have a tail, at less
    // cost on long text.
    if (const MarkTail* tail = markTail(id))
        return hasBeforeMark(re(id), subject, *tail);
    return re(id).match(subject, 0, QRegularExpression::NormalMatch, kChecked).hasMatch();
}

// from counts in the well-formed copy, and so do the positions in the result. No word check is
// made here, so the pattern is searched whatever the length.
QRegularExpressionMatch firstMatch(Pat id, const QString& text, qsizetype from) {
    return re(id).match(wellFormed(text), from, QRegularExpression::NormalMatch, kChecked);
}

namespace {

// A global search over a text that is already well-formed.
void forEachIn(const QRegularExpression& pattern, const QString& subject,
               const std::function<void(const QRegularExpressionMatch&)>& visit) {
    // As an ECMAScript global search: after an empty match the search moves on by one character.
    const qsizetype n = subject.size();
    qsizetype at = 0;
    // The bound includes n, so an empty match at the very end of the text is visited too.
    while (at <= n) {
        const QRegularExpressionMatch m =
            pattern.match(subject, at, QRegularExpression::NormalMatch, kChecked);
        if (!m.hasMatch())
            return;
        visit(m);
        at = m.capturedEnd();
        // An empty match would otherwise be found again at the same place for ever. The step is 2
        // over a surrogate pair, since 1 would start the next search in the middle of a character.
        if (m.capturedLength() == 0)
            at += at + 1 < n && subject[at].isHighSurrogate() && subject[at + 1].isLowSurrogate() ? 2 : 1;
    }
}

// A global search for a registered pattern.
void forEachOf(Pat id, const QString& subject,
               const std::function<void(const QRegularExpressionMatch&)>& visit) {
    // A text that fails the word check is handled as one without matches, so visit is not called.
    if (mayMatch(id, subject))
        forEachIn(re(id), subject, visit);
}

} // namespace

// For a pattern that is already compiled, such as one from named or wordsPattern. Without an id
// there is no word list, so it is searched directly.
void forEachMatch(const QRegularExpression& pattern, const QString& text,
                  const std::function<void(const QRegularExpressionMatch&)>& visit) {
    forEachIn(pattern, wellFormed(text), visit);
}

std::vector<QRegularExpressionMatch> allMatches(Pat id, const QString& text) {
    std::vector<QRegularExpressionMatch> out;
    forEachOf(id, wellFormed(text), [&out](const QRegularExpressionMatch& m) { out.push_back(m); });
    return out;
}

QString removeAll(Pat id, const QString& text) {
    return replaceAll(id, text, QString());
}

// The replacement is put in literally: "\1" or "$1" in it is not expanded. For text that depends
// on the match, use replaceEach.
QString replaceAll(Pat id, const QString& text, const QString& with) {
    return replaceEach(id, text, [&with](const QRegularExpressionMatch&) { return with; });
}

QString replaceEach(Pat id, const QString& text,
                    const std::function<QString(const QRegularExpressionMatch&)>& with) {
    const QString subject = wellFormed(text);
    QString out;
    // done marks how far the subject has been copied. For "a  b" with white space replaced by "-",
    // the match covers 1 to 3: "a" is copied, "-" added, done becomes 3 and the rest adds "b".
    qsizetype done = 0;
    bool any = false;
    forEachOf(id, subject, [&](const QRegularExpressionMatch& m) {
        any = true;
        out += QStringView(subject).mid(done, m.capturedStart() - done);
        out += with(m);
        done = m.capturedEnd();
    });
    // Without a match the well-formed text comes back, which can differ from the argument if that
    // was malformed.
    if (!any)
        return subject;
    out += QStringView(subject).mid(done);
    return out;
}

QStringList splitOn(Pat id, const QString& text) {
    const QString subject = wellFormed(text);
    QStringList out;
    qsizetype done = 0;
    forEachOf(id, subject, [&](const QRegularExpressionMatch& m) {
        // Empty pieces are dropped, so " two  lamb " gives "two" and "lamb". misheardItemsNote
        // counts an item's words this way, and a blank text gives an empty list.
        if (m.capturedStart() > done)
            out.append(subject.mid(done, m.capturedStart() - done));
        done = m.capturedEnd();
    });
    // The piece after the last match, or the whole text when there was none.
    if (done < subject.size())
        out.append(subject.mid(done));
    return out;
}

// Turns Persian (U+06F0 on) and Arabic (U+0660 on) digits into ASCII ones: U+06F7 is 7 past the
// first and becomes "7". One unit replaces one unit, so positions in the text stay the same.
QString asciiDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

QString beforeFirst(Pat id, const QString& text) {
    const QRegularExpressionMatch m = firstMatch(id, text);
    // The cut is made in the well-formed text because capturedStart counts there. A match at the
    // very start gives an empty string.
    return m.hasMatch() ? wellFormed(text).left(m.capturedStart()) : wellFormed(text);
}

} // namespace harlune
