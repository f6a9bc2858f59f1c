#pragma once

#include <QString>

// The fixed texts of the key file choice and the key check.
namespace keyfile {

// Key label: no usable key file (also the label's initial text).
inline const QString kNoKeyText = QStringLiteral("Key 파일이 입력되지 않았습니다 입력해주세요");
// Key label: a chosen file is about to be checked.
inline const QString kCheckingText = QStringLiteral("정상파일인지 확인중입니다...");
// Key label and log line: the key file passed the check.
inline const QString kLoadedText = QStringLiteral("Key 파일이 로드되었습니다!");
// Log line: the file could not be read or one of the two test queries failed.
inline const QString kRejectedText =
    QStringLiteral("Key 파일이 올바르지 않습니다. 다시 확인 후 파일을 열어주세요");
// Log line: both queries passed but one of the first three lines is empty.
inline const QString kCheckContentText = QStringLiteral("Key 파일 내용을 다시 확인해주세요");
// Log line: the key file was accepted but its path could not be written to the remember file.
inline const QString kNotRememberedText =
    QStringLiteral("Key 파일 경로를 저장하지 못했습니다. 다음 실행 때 다시 선택해주세요");
// Open-file dialog of the key button.
inline const QString kDialogCaption = QStringLiteral("KEY 파일을 선택하세요");
inline const QString kDialogFilter = QStringLiteral("Text (*.txt)");
// Log line prefix of the key check's document count for a 2xx status other than 200.
inline const QString kErrorCodePrefix = QStringLiteral("Error Code:");
// The key check's failure result.
inline const QString kErrorResult = QStringLiteral("Error");
// File in the working directory naming the last accepted key file.
inline const QString kRememberFileName = QStringLiteral("correctkey.path");

} // namespace keyfile
