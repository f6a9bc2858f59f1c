/*
 * Holds the Korean texts shown by the competition page and its worker, together with the markers
 * and kind names that code compares or stores. Being inline constants, they exist once in the
 * program however many sources include them. Some texts are halves or prefixes that the code using
 * them joins, so their end blanks and punctuation matter.
 */
#pragma once

// Fixed user texts of the keyword competition page and its worker.

#include <QString>

namespace competition::texts {

// A metric that cannot be read.
inline const QString unreadable = QStringLiteral("확인불가");
// Alerts of the analysis worker.
inline const QString networkErrorAlert =
    QStringLiteral("네트워크 오류가 발생했습니다. 잠시 후 다시 시도해주세요.");
// analyse() puts a line break between this head and the tail below to form one alert.
inline const QString tooFewPostsAlertHead = QStringLiteral("해당 키워드의 자료가 충분하지 않습니다. ");
// The "5" repeats kPostCount of the analysis worker as text; changing that constant means changing
// this sentence as well.
inline const QString tooFewPostsAlertTail = QStringLiteral("(검색결과 블로그 5개 미만)");
// run() appends the exception's message directly, so the closing colon and blank are the
// separator.
inline const QString analysisErrorAlertPrefix = QStringLiteral("키워드 분석 중 오류가 발생했습니다: ");
inline const QString outOfMemoryAlert =
    QStringLiteral("메모리가 부족해 키워드 분석을 마치지 못했습니다. 다른 프로그램을 닫고 다시 시도해주세요.");
// Markers of relative post dates.
inline const QString hoursAgo = QStringLiteral("시간 전");
// Holds the unit and the word for "ago" without the number, as in "5분 전", so it can be looked for
// inside a date text whatever the number is.
inline const QString minutesAgo = QStringLiteral("분 전");
inline const QString secondsAgo = QStringLiteral("초 전");
// Kinds of result blocks.
inline const QString kindBlog = QStringLiteral("블로그");
// postKinds() picks these names by the host found in a link, and they travel to the result view as
// plain strings in postTypes.
inline const QString kindPost = QStringLiteral("포스트");
inline const QString kindAd = QStringLiteral("광고");
inline const QString kindCafe = QStringLiteral("카페");
inline const QString kindTistory = QStringLiteral("티스토리");
// Analysis start and button animation.
inline const QString idleButton = QStringLiteral("확인");
// The three frames differ only in having one, two or three dots on each side, so the word stays in
// the middle as the text grows.
inline const QString frame1 = QStringLiteral(".분석중.");
inline const QString frame2 = QStringLiteral("..분석중..");
inline const QString frame3 = QStringLiteral("...분석중...");
inline const QString noKeyLabel = QStringLiteral("Key 파일이 입력되지 않았습니다 입력해주세요");
inline const QString noKeyTitle = QStringLiteral("키파일 미입력");
inline const QString noKeyTextHead = QStringLiteral("Key 파일이 올바르게 입력되지 않았습니다!");
inline const QString noKeyTextTail = QStringLiteral("키 파일을 입력 후 검색해주세요!");
inline const QString noKeywordTitle = QStringLiteral("키워드 미입력");
inline const QString noKeywordText = QStringLiteral("키워드를 입력해주세요");
inline const QString runningStatus = QStringLiteral("키워드를 검색/분석중 입니다 잠시만 기다려주세요 :)");
// Result view.
inline const QString headerRank = QStringLiteral("순위");
// From letters to visitor average, these headings follow the order of SummaryRow::values, with
// rank and date in front. Reordering one side alone would put figures under the wrong heading.
inline const QString headerDate = QStringLiteral("게시일자");
inline const QString headerLetters = QStringLiteral("글자수");
inline const QString headerImages = QStringLiteral("이미지");
inline const QString headerVideos = QStringLiteral("동영상");
inline const QString headerKeyword = QStringLiteral("키워드");
inline const QString headerVisitors = QStringLiteral("방문자평균");
inline const QString rowAverage = QStringLiteral("평균");
inline const QString rowMinimum = QStringLiteral("최저");
inline const QString rowMaximum = QStringLiteral("최고");
inline const QString kindRowLabel = QStringLiteral("종류");
inline const QString doneStatus =
    QStringLiteral("수집 완료! 수집기준은 VIEW탭에서 블로그만을 순위대로 선별하였습니다");
inline const QString ratioUnavailable = QStringLiteral("INF");
// The starting value in postKinds(), kept when a title link contains none of the known hosts.
inline const QString kindUnknown = QStringLiteral("?");

} // namespace competition::texts
