/*
 * Holds the Korean texts of keyword collection in one place, as inline constants that the
 * including sources share as single objects. Names ending in 1 and 2 are consecutive lines of one
 * message, meant to be shown together and in that order. Most entries are plain text, but a few
 * also steer behaviour or repeat a rule enforced elsewhere, so a change of wording there needs a
 * look at the code that uses them.
 */
#pragma once

#include <QString>

// The user texts of keyword collection: the keyword table, the collection start, stop and
// hand-over, the collection worker and the browser pass.
namespace collection::texts {

// Keyword table.
inline const QString tableHeader = QStringLiteral("대상 키워드");
// Compared as well as shown: loadKeywordTable drops the first keyword when it equals this word
// exactly. It is the same word as resultHeaderA, so a column under that heading loads without its
// heading.
inline const QString headerWord = QStringLiteral("키워드");
// Used when a text file is not valid UTF-8; it tells the user to save the file again in that
// encoding.
inline const QString encodingMessage =
    QStringLiteral("읽을 수 없는 파일 인코딩 형식입니다. 메모장으로 파일을 열고 다른이름으로 저장하기 -> "
                   "인코딩 : UTF-8 로 저장 후 다시 불러오기 해주세요");
// Serves both file kinds: a text file with only blank lines and a workbook with no value in column
// A.
inline const QString noKeywordMessage =
    QStringLiteral("아무런 단어가 없습니다. 단어를 추가하고 파일을 다시 불러오세요.");
// The general text for a workbook that cannot be read. workbookFailureText replaces it when the
// reader reports that the size is the cause.
inline const QString workbookMessage = QStringLiteral("엑셀 파일에 이상이 있습니다. 엑셀파일을 확인하세요");
// A workbook over the reader's size bounds: not damaged, only too big to read.
inline const QString workbookTooLarge =
    QStringLiteral("엑셀 파일이 너무 커서 읽을 수 없습니다. 파일을 나누어 다시 불러오세요");
// Names the two accepted endings, so it has to follow keywordFileKind when a file type is added or
// removed.
inline const QString fileTypeMessage =
    QStringLiteral("잘못된 파일형식입니다. txt 또는 xlsx 파일만 불러올 수 있습니다");
inline const QString loadedMessage = QStringLiteral("파일을 Load 하였습니다.");

// Collection start.
inline const QString noKeyFile1 = QStringLiteral("Key 파일이 없으므로 조회수를 수집할 수 없습니다");
inline const QString keyFileHowTo =
    QStringLiteral("Key 파일 생성방법은 사용설명서를 클릭하여 동영상 설명을 보고 따라해주세요");
// The limit of 15 is written out both here and in limit2, so a new limit means editing both
// strings.
inline const QString limit1 =
    QStringLiteral("키워드수집시 대상키워드는 한번에 최대 15개를 넘을 수 없습니다.");
inline const QString limit2 =
    QStringLiteral("키워드 파일에 대상키워드를 15개 이내로 수정하고 다시 불러와주세요");
inline const QString columnAEmpty1 = QStringLiteral("엑셀 A열에 아무런 단어가 없습니다");
inline const QString columnAEmpty2 = QStringLiteral("엑셀에 단어를 추가하고 파일을 다시 불러오세요.");
inline const QString saveCaption = QStringLiteral("데이터를 저장할 엑셀 파일을 지정하세요");
// Qt file dialogs read the pattern inside the brackets as the filter, so "*.xlsx" must stay there
// when the label is translated.
inline const QString saveFilter = QStringLiteral("Excel files (*.xlsx)");
inline const QString cancelTitle = QStringLiteral("취소");
inline const QString cancelText = QStringLiteral("취소를 선택하셨습니다");
inline const QString sameFileTitle = QStringLiteral("경고");
inline const QString sameFileText = QStringLiteral(
    "저장할 결과파일과 불러온 키워드목록 파일 경로가 동일합니다.\n서로 다른 경로로 지정해주세요");
inline const QString runningNotice = QStringLiteral("프로그램이 실행중에는 다른 버튼을 누르실 수 없습니다.");

// Hand-over.
inline const QString handOverNotWorkbook1 = QStringLiteral("네이버 조회수 확인은 엑셀 파일만 가능합니다.");
inline const QString handOverNotWorkbook2 = QStringLiteral("키워드 버튼을 눌러 엑셀 파일을 지정해주세요.");
inline const QString handOverNoKey1 =
    QStringLiteral("Key 파일이 지정되지 않았습니다. Key 파일을 지정해주세요");
inline const QString handOverNoKey2 =
    QStringLiteral("Key 파일이 없으므로 조회수를 수집할 수 없습니다 작업을 중단합니다");

// Stop.
inline const QString stopNothing = QStringLiteral("수집중지 - 키워드 수집중이 아닙니다");
// This pair says that nothing was saved, whereas stopVolumes1 and stopVolumes2 ask the user to
// wait because closing early can lose data. The two pairs are not interchangeable.
inline const QString stopForced1 = QStringLiteral("수집중지 - 키워드 수집을 강제 중지하였습니다");
inline const QString stopForced2 = QStringLiteral("수집중지 - 저장된 데이터는 없습니다");
inline const QString stopVolumes1 =
    QStringLiteral("수집중지 - 데이터 수집을 중지중입니다 잠시만 기다려주세요");
inline const QString stopVolumes2 = QStringLiteral(
    "수집중지 - 중지가 완료되기 전 프로그램을 바로 닫으면 수집중인 데이터가 소실될 수 있습니다");

// Collection worker.
inline const QString busyKind = QStringLiteral("autokeywords");
inline const QString runStart = QStringLiteral("키워드 수집을 시작합니다.");
inline const QString runInit = QStringLiteral("초기화 중입니다.... 잠시만 기다려주세요.");
inline const QString loadFailed1 = QStringLiteral("파일 로드 실패");
inline const QString loadFailed2 = QStringLiteral("파일의 존재 또는 손상 여부를 확인하세요");
inline const QString wrongKind =
    QStringLiteral("키워드 파일이 잘못 지정되어있습니다. txt 또는 xlsx 파일로 키워드 파일을 지정해주세요.");
inline const QString noTarget = QStringLiteral("키워드가 지정되지 않았습니다. 키워드를 지정해주세요");
// After the autocomplete requests of a run, when some of them failed.
inline QString autocompleteFailed(int requests, int failed)
{
    // The first argument fills %1 and the second %2, so 30 requests with 2 failures read "30건 중
    // 2건". A translation may swap the markers but must keep both.
    return QStringLiteral("자동완성 요청 %1건 중 %2건이 실패했습니다").arg(requests).arg(failed);
}
inline const QString finishing = QStringLiteral("마무리 중...");
inline const QString saving = QStringLiteral("저장중...");
// Starts with a line break because it is meant to follow other text. It asks the user to close the
// open file and then confirm.
inline const QString saveAlertSuffix =
    QStringLiteral("\n파일이 열려 있습니다. 파일을 닫고 확인을 눌러주세요");
inline const QString runDone = QStringLiteral("키워드 확장 작업 완료");
// The six headings run from A to F: keyword, PC views, mobile views, their sum, document count and
// ratio.
inline const QString resultHeaderA = QStringLiteral("키워드");
inline const QString resultHeaderB = QStringLiteral("PC조회수");
inline const QString resultHeaderC = QStringLiteral("모바일조회수");
inline const QString resultHeaderD = QStringLiteral("합계");
inline const QString resultHeaderE = QStringLiteral("문서수");
inline const QString resultHeaderF = QStringLiteral("비율");

// Browser pass.
inline const QString chromeMissing1 = QStringLiteral("크롬이 설치되어 있지 않습니다. 강화수집은 생략합니다.");
inline const QString chromeMissing2 = QStringLiteral("키워드 강화수집을 위해 크롬을 설치해주세요.");
// Logged with siteStart2 just before the keyword site is opened, so neither line appears when the
// browser or its driver is unavailable.
inline const QString siteStart1 = QStringLiteral("키워드 확장수집을 시작합니다.");
inline const QString siteStart2 = QStringLiteral("시간이 다소 소요될 수 있습니다.");
// The pass could not start, or ended early for another reason than a stop request.
inline const QString browserPassFailed =
    QStringLiteral("강화수집을 진행하지 못해 생략합니다. 지금까지 수집한 키워드로 계속합니다.");

} // namespace collection::texts
