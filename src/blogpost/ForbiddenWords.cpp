#include "blogpost/ForbiddenWords.h"

namespace blogpost {

// The general words first, then the profanity section, then the words of the
// closing section; list order. The own-post checker tests each distinct text once
// and reports the texts found in this order.
const QStringList forbiddenWords = {
    // Medical and cosmetic claims
    QStringLiteral("통증"),
    QStringLiteral("성형"),
    QStringLiteral("염증"),
    QStringLiteral("여드름"),
    QStringLiteral("트러블"),
    QStringLiteral("필러"),
    QStringLiteral("보톡스"),
    QStringLiteral("암"),
    QStringLiteral("효과"),
    QStringLiteral("효능"),
    QStringLiteral("안면비대칭"),
    QStringLiteral("미백"),
    QStringLiteral("주사"),
    // Sexual words
    QStringLiteral("자지"),
    QStringLiteral("보지"),
    QStringLiteral("섹스"),
    QStringLiteral("야한"),
    QStringLiteral("야해"),
    QStringLiteral("애널"),
    QStringLiteral("빨아"),
    // Drugs, tobacco and alcohol
    QStringLiteral("마약"),
    QStringLiteral("담배"),
    QStringLiteral("흡연"),
    QStringLiteral("음주"),
    QStringLiteral("술"),
    // Weapons and killing
    QStringLiteral("총알"),
    QStringLiteral("지뢰"),
    QStringLiteral("사살"),
    // Fraud
    QStringLiteral("사기"),
    // Commerce and advertising
    QStringLiteral("가격"),
    QStringLiteral("혜택"),
    QStringLiteral("할인"),
    QStringLiteral("카드"),
    QStringLiteral("무이자"),
    QStringLiteral("할부"),
    QStringLiteral("추천"),
    QStringLiteral("최고"),
    QStringLiteral("최대"),
    QStringLiteral("최상"),
    QStringLiteral("판매"),
    QStringLiteral("구매"),
    QStringLiteral("파트너스"),
    QStringLiteral("부업"),
    QStringLiteral("돈버는"),
    QStringLiteral("알바"),
    QStringLiteral("돈"),
    QStringLiteral("재택부업"),
    // Further words
    QStringLiteral("추락"),
    QStringLiteral("링크"),
    QStringLiteral("가장"),
    QStringLiteral("자극"),
    QStringLiteral("피해"),
    // Death and psychopathy
    QStringLiteral("죽음"),
    QStringLiteral("죽다"),
    QStringLiteral("사이코패스"),
    QStringLiteral("소시오패스"),
    QStringLiteral("사이코"),
    QStringLiteral("소시오"),
    QStringLiteral("싸이코"),
    // Suicide and gambling
    QStringLiteral("자살"),
    QStringLiteral("도박"),
    // Profanity
    QStringLiteral("애미"),
    QStringLiteral("ㅁㅊㄴ"),
    QStringLiteral("개새"),
    QStringLiteral("개새끼"),
    QStringLiteral("미친넘"),
    QStringLiteral("미친놈"),
    QStringLiteral("미친년"),
    QStringLiteral("병신"),
    QStringLiteral("븅딱"),
    QStringLiteral("뻑큐"),
    QStringLiteral("뻐큐"),
    QStringLiteral("시발"),
    QStringLiteral("씨발"),
    QStringLiteral("시불"),
    QStringLiteral("씹팔"),
    QStringLiteral("씨방새"),
    QStringLiteral("씨부럴"),
    QStringLiteral("존나"),
    QStringLiteral("졸라"),
    QStringLiteral("존니"),
    QStringLiteral("좆나"),
    QStringLiteral("좆빠지게"),
    QStringLiteral("지랄"),
    QStringLiteral("호로새끼"),
    QStringLiteral("호로자식"),
    QStringLiteral("후레자식"),
    QStringLiteral("또라이"),
    QStringLiteral("니미럴"),
    QStringLiteral("씨벌"),
    QStringLiteral("똘추"),
    QStringLiteral("옘병"),
    QStringLiteral("호구"),
    QStringLiteral("엿같은"),
    QStringLiteral("엿같애"),
    QStringLiteral("좆같은"),
    QStringLiteral("좆같애"),
    QStringLiteral("좆팔"),
// Profanity, sexual slang and words for adult services, sorted; generated
// from a public list by scripts/update-forbidden-words (source and licence
// in the file). Texts already among the general words stay where they are.
#include "blogpost/ForbiddenWordsProfanity.inc"
    // Suicide and poisons (closing section)
    QStringLiteral("자살"),
    QStringLiteral("음독"),
    QStringLiteral("청산가리"),
    QStringLiteral("청산가루"),
};

} // namespace blogpost
