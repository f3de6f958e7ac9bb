#pragma once

#include "harlune_engine/caller/ecma_pattern.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace harlune {

// Every fixed pattern of the caller-language rules, written once in ECMAScript form and compiled once.
enum class Pat {
    callerTool,
    orderTool,
    bookingTool,
    addingTo,
    another,
    thanks,
    thanksBlockers,
    taskNote,
    spaceRuns,
    toolBlock,
    strayTag,
    unfinishedTail,
    emphasis,
    bullet,
    lineEndAfterWord,
    lineBreak,
    snakeMarker,
    jsonMarker,
    toolMarker,
    writtenCall,
    jsonObject,
    jsonMember,
    willCheck,
    thirdPerson,
    saveNote,
    fieldList,
    fieldLabel,
    isoDate,
    clock24,
    ukMobile,
    clockAmPm,
    holdMarker,
    sentenceEnd,
    phoneRun,
    postcodeSplit,
    postcodeFull,
    postcodeToken,
    postcodeLoneLetters,
    postcodeArgName,
    postcodeCollection,
    postcodeDelivery,
    postcodeNoDigit,
    postcodeMention,
    namePhrase,
    nameWords,
    nameExcluded,
    nameQuestion,
    nameAnswer,
    namePersian,
    nameArabicWords,
    nameNotName,
    orderNumber,
    postcodeInText,
    yes,
    yesEnd,
    correcting,
    offer,
    proposal,
    waitsForCaller,
    promisedAction,
    confirmed,
    offersNote,
    yesOther,
    notYesOther,
    placeItOther,
    proposalOther,
    promisedOther,
    aboutOldOther,
    aboutExisting,
    wantsNewOther,
    sentenceSplit,
    questionEnd,
    notYesStart,
    detailWord,
    detailAsk,
    goAhead,
    placeItWords,
    placeItBlockers,
    moneyAmount,
    totalWord,
    fulfilmentWord,
    promisedBooking,
    existingRecord,
    newRecord,
    cancelWord,
    noWordsCancel,
    noWords,
    nameOrNumber,
    whQuestion,
    phoneAsk,
    dayOrTime,
    noteAnswerBlockers,
    bookingTalk,
    changeWord,
    bookNew,
    orderWord,
    tableOrReservation,
    aboutMine,
    asksChange,
    asksCancel,
    orderTalk,
    orderOnly,
    bookingWords,
    orderOrDeliver,
    undoable,
    cancelledValue,
    ownerAgainst,
    askingWord,
    arabicScript,
    cyrillicScript,
    devanagariScript,
    hanKanaScript,
    latinScript,
    goodbye,
    allDone,
    declined,
    newToCheck,
    thatsAll,
    stillWants,
    anythingElse,
    placedOrder,
    orderProposal,
    placeOrYes,
    faGreeting,
    faCount,
    faPrice,
    faBooking,
    faList,
    faQuestion,
    otherQuestion,
    enGreeting,
    enThanks,
    enHowMany,
    enHowMuch,
    enList,
    enDid,
    enAction,
    enQuestion,
    topicCode,
    lastWasFiller,
    secondSentence,
    transfer,
    appDone,
    appDoneStart,
    claimsDone,
    toChange,
    fillerStart,
    mayRepeat,
    lastBreak,
    splitAmount,
    newStartSentence,
    newStartClause,
    languageTag,
    leak,
    sentencePiece,
    callerWordsStart,
    asksQuestion,
    detailSentence,
    readBackAsk,
    conditionalClaim,
    longCut,
    thousandsComma,
    number,
    spokenAmount,
    sentenceBreak,
    totalNear,
    priceSentenceEnd,
    extraWords,
    zeroTail,
    totalSentence,
    datesAndAmounts,
    hourTimes,
    clockInSources,
    hoursPhrase,
    spokenHours,
    hoursSentence,
    factSource,
    nameAsk,
    vagueLead,
    vagueName,
    personAsk,
    byeSaid,
    claimsDoneOther,
    nonLetterDigit,
    nonLetterDigitSpace,
    letterWord,
    letter,
    quoted,
    whiteSpace,
    period,
    afternoon,
    pastTo,
    halfHour,
    hourMinutes,
    clockT,
    explicitDate,
    todayWord,
    tomorrowWord,
    dateWithTime,
    timePart,
    nights,
    children,
    peopleCount,
    sentenceSplitTimes,
    injection,
    numberFine,
    ownNumber,
    collectionWords,
    deliveryWords,
    latinLetter,
    otherScript,
    askedNumber,
    questionAtEnd,
    noButWords,
    nightsWords,
    count
};

struct PatternEntry {
    Pat id = Pat::count;
    // The name the rule is known by ("_yes").
    QString name;
    // ECMAScript source and flags, as a JavaScript engine would take them.
    QString source;
    EcmaFlags flags;
};

// The whole registry: the fixed patterns in the order of Pat, then those built from word tables.
const std::vector<PatternEntry>& patternEntries();

// The compiled pattern (compiled on first use, shared afterwards).
const QRegularExpression& re(Pat id);
// A registered pattern by name (the word-table patterns have no Pat of their own).
const QRegularExpression& named(const QString& name);

// A pattern that matches any listed word as a whole word in any script: before + "(" + words + ")" + after,
// case-insensitive and unicode. The defaults are "(^|[^\p{L}])" and "(?![\p{L}])".
QString wordsPatternSource(const QString& words, const QString& before = QStringLiteral("(^|[^\\p{L}])"),
                           const QString& after = QStringLiteral("(?![\\p{L}])"));
QRegularExpression wordsPattern(const QString& words, const QString& before = QStringLiteral("(^|[^\\p{L}])"),
                                const QString& after = QStringLiteral("(?![\\p{L}])"));

// Text helpers over registered patterns; lone surrogates in the text read as U+FFFD.
bool has(Pat id, const QString& text);
QRegularExpressionMatch firstMatch(Pat id, const QString& text, qsizetype from = 0);
// Every match in order, as an ECMAScript global search finds them.
void forEachMatch(const QRegularExpression& pattern, const QString& subject,
                  const std::function<void(const QRegularExpressionMatch&)>& visit);
std::vector<QRegularExpressionMatch> allMatches(Pat id, const QString& text);
QString removeAll(Pat id, const QString& text);
QString replaceAll(Pat id, const QString& text, const QString& with);
// Every match replaced by what the function makes of it.
QString replaceEach(Pat id, const QString& text,
                    const std::function<QString(const QRegularExpressionMatch&)>& with);
// The pieces between the matches, empty pieces dropped.
QStringList splitOn(Pat id, const QString& text);
// The text with Persian and Arabic-Indic digits turned into ASCII digits (positions stay).
QString asciiDigits(const QString& text);
// The text before the first match, or the whole text.
QString beforeFirst(Pat id, const QString& text);

} // namespace harlune
