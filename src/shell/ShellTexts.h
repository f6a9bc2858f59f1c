#pragma once

#include <QString>

// The shell's own user texts.
namespace shell::texts {

// Log line under the start message while a worker runs.
inline const QString busyNotice = QStringLiteral("프로그램 작동중에는 다른 버튼을 누르실 수 없습니다.");
// Status bar notice when the start button is enabled again.
inline const QString waitNotice = QStringLiteral("대기...");
// Keyword-file dialog.
inline const QString keywordFileCaption = QStringLiteral("키워드 텍스트 또는 엑셀 파일을 선택하세요");
inline const QString keywordFileFilter = QStringLiteral("Text or Excel (*.txt *.xlsx)");
// Log line when the chosen keyword file cannot be remembered; the reason follows.
inline const QString keywordFileNotRemembered = QStringLiteral("키워드 파일 경로를 기억하지 못했습니다: ");

} // namespace shell::texts
