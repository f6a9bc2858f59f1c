#pragma once

// Fixed user texts of the posting helper and the post analysis pages.

#include <QString>

namespace blogpost::texts {

// Placeholders.
inline const QString unreadable = QStringLiteral("확인불가");
inline const QString unknown = QStringLiteral("알수없음");

// Top-blog search.
inline const QString searchDone =
    QStringLiteral("수집 완료! 수집기준은 VIEW탭에서 블로그만을 순위대로 선별하였습니다");
inline const QString searchNetworkError = QStringLiteral("네트워크 중 에러 발생, 잠시 후 다시 시도해주세요");
// Our own: follow searchDone when some found posts were left out, as
// " (읽지 못한 글 2개, 분석하지 못한 글 1개는 제외되었습니다)", either part alone when the other is 0.
inline const QString skippedPostsHead = QStringLiteral(" (");
inline const QString unreadPosts = QStringLiteral("읽지 못한 글 ");
inline const QString unanalysedPosts = QStringLiteral("분석하지 못한 글 ");
inline const QString skippedPostsJoin = QStringLiteral("개, ");
inline const QString skippedPostsTail = QStringLiteral("개는 제외되었습니다)");
inline const QString headerTitle = QStringLiteral("글제목");
inline const QString headerAddress = QStringLiteral("블로그주소");
inline const QString headerNoun = QStringLiteral("사용된단어");
inline const QString headerTotal = QStringLiteral("총사용빈도");
inline const QString analysedSuffix = QStringLiteral(" 이 분석되었습니다.");

// Single post analysis.
inline const QString noAddressAlert = QStringLiteral("블로그 주소를 입력해주세요");
inline const QString badAddressAlert = QStringLiteral("블로그 주소가 올바르지 않습니다");
inline const QString notAPostPage =
    QStringLiteral("올바른 블로그포스팅 주소가 아닙니다. \nN블로그 포스팅 주소를 적어주세요.");
inline const QString analysedLineSuffix = QStringLiteral(" 분석");
inline const QString analysisComplete = QStringLiteral("* * * 분석이 완료되었습니다 * * *");
// Our own progress lines for the roads that end an analysis early.
inline const QString requestFailed =
    QStringLiteral("페이지를 불러오지 못해 분석을 멈췄습니다. 잠시 후 다시 시도해주세요.");
inline const QString noBlogId = QStringLiteral("블로그 아이디를 찾지 못해 블로그 분석을 멈췄습니다.");
// Our own progress line when the analyser could not read the post's text.
inline const QString postNotAnalysed =
    QStringLiteral("본문을 분석하지 못해 사용된 단어를 표시하지 못했습니다.");
// Our own progress lines when memory ran out: analysing the post's text, or reading its pages.
inline const QString postOutOfMemory =
    QStringLiteral("메모리가 부족해 본문을 분석하지 못했습니다. 사용된 단어를 표시하지 못했습니다.");
inline const QString analysisOutOfMemory =
    QStringLiteral("메모리가 부족해 분석을 멈췄습니다. 다른 프로그램을 닫고 다시 시도해주세요.");
// The history page's comment before the opening-date cells.
inline const QString firstCreatedComment = QStringLiteral(" 최초생성 ");
// Texts removed from page values.
inline const QString blogNamePrefix = QStringLiteral("네이버 블로그 | ");
inline const QString postListHead = QStringLiteral("전체보기 ");
inline const QString postListTail = QStringLiteral("개의 글");

// Own-post checker.
inline const QString limitAlert = QStringLiteral("중복단어 최대 갯수를 숫자로만 입력해주세요");
inline const QString myPostBanner = QStringLiteral("* * * * * * * * * * 내글 정보 * * * * * * * * * *");
inline const QString lengthHead = QStringLiteral("글자수 : ");
inline const QString lengthMiddle = QStringLiteral(" / 공백제외 글자수 : ");
inline const QString forbiddenBanner = QStringLiteral("* * * * * * * * * * 금지 단어 * * * * * * * * * *");
inline const QString noneFound = QStringLiteral("없음!!");
inline const QString repeatedBanner = QStringLiteral("\n* * * * * * * * * * 중복 단어 * * * * * * * * * *");
inline const QString repeatedMiddle = QStringLiteral(" - 중복 ");
inline const QString countUnit = QStringLiteral("개");
// Our own report line, under the repeated-noun banner, when the analyser could not read the post.
inline const QString ownPostNotAnalysed =
    QStringLiteral("글을 분석하지 못해 중복 단어를 확인하지 못했습니다.");
// Our own report lines when memory ran out: analysing the post, or checking it at all.
inline const QString ownPostOutOfMemory =
    QStringLiteral("메모리가 부족해 글을 분석하지 못했습니다. 중복 단어를 확인하지 못했습니다.");
inline const QString checkOutOfMemory =
    QStringLiteral("메모리가 부족해 글을 확인하지 못했습니다. 다른 프로그램을 닫거나 글을 나누어 확인해주세요.");
inline const QString searchFirst =
    QStringLiteral("일단 키워드 검색부터 해야 사용되지 않은 단어 리스트를 확인할 수 있습니다.");
inline const QString removedPhotoNote = QStringLiteral("대표사진 삭제");
inline const QString removedSourceNote = QStringLiteral("출처 입력");

} // namespace blogpost::texts
