#pragma once

// Ordinary Korean blog text for the noun benchmarks: ten everyday sentences
// over and over.

#include <QString>
#include <QStringList>

namespace benchtext {

inline const QStringList &sentences()
{
    static const QStringList list = {
        QStringLiteral("캠핑 텐트와 의자를 샀습니다."),
        QStringLiteral("오늘은 강남 맛집에 다녀왔어요!"),
        QStringLiteral("이 카페는 커피가 정말 맛있고 분위기도 좋아요."),
        QStringLiteral("주말에 가족들과 함께 제주도 여행을 갔습니다."),
        QStringLiteral("가격도 저렴하고 배송도 빨라서 만족합니다."),
        QStringLiteral("블로그에 사진을 올리고 후기를 작성했다."),
        QStringLiteral("내가 좋아하는 음식은 김치찌개입니다."),
        QStringLiteral("아이들이 공원에서 자전거를 탔어요."),
        QStringLiteral("새로 산 노트북으로 포스팅을 하고 있습니다."),
        QStringLiteral("날씨가 좋아서 산책을 했는데 꽃이 많이 피었네요."),
    };
    return list;
}

// At least minBytes of UTF-8, a line end after every seventh sentence.
inline QString koreanText(qint64 minBytes)
{
    QString text;
    qint64 bytes = 0;
    for (int i = 0; bytes < minBytes; ++i) {
        const QString piece =
            sentences()[i % sentences().size()] + ((i % 7 == 6) ? QStringLiteral("\n") : QStringLiteral(" "));
        text += piece;
        bytes += piece.toUtf8().size();
    }
    return text;
}

// One line of sentences and blanks, `characters` UTF-16 units long.
inline QString koreanLine(int characters)
{
    QString text;
    text.reserve(characters + 64);
    for (int i = 0; text.size() < characters; ++i)
        text += sentences()[i % sentences().size()] + QLatin1Char(' ');
    text.truncate(characters);
    return text;
}

} // namespace benchtext
