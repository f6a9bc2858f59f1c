#pragma once

// A noun analyser on the fixture dictionary that fails on every text holding a
// trigger word the way the real one fails: with blogpost::NounAnalysisError
// when MeCab refuses the text, with std::bad_alloc when memory runs out.
// Other texts are analysed as usual.

#include "blogpost/NounAnalyser.h"

#include <QString>
#include <QStringList>

#include <new>

namespace blogposttest {

class FailingAnalyser : public blogpost::NounAnalyser
{
public:
    static inline const QString trigger = QStringLiteral("분석불가");
    static inline const QString memoryTrigger = QStringLiteral("메모리부족");

    FailingAnalyser() : NounAnalyser(QStringLiteral(TESSARO_BINARY_DIR "/tests/mecab-fixture-dic")) {}

    QStringList nouns(const QString &text) const override
    {
        if (text.contains(trigger))
            throw blogpost::NounAnalysisError("MeCab could not analyse the text: too long sentence.");
        if (text.contains(memoryTrigger))
            throw std::bad_alloc();
        return NounAnalyser::nouns(text);
    }
};

} // namespace blogposttest
