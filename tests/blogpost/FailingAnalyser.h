#pragma once

// A noun analyser on the fixture dictionary that refuses every text holding a
// trigger word the way the real one refuses a text MeCab cannot analyse: with
// blogpost::NounAnalysisError. Other texts are analysed as usual.

#include "blogpost/NounAnalyser.h"

#include <QString>
#include <QStringList>

namespace blogposttest {

class FailingAnalyser : public blogpost::NounAnalyser
{
public:
    static inline const QString trigger = QStringLiteral("분석불가");

    FailingAnalyser() : NounAnalyser(QStringLiteral(TESSARO_BINARY_DIR "/tests/mecab-fixture-dic")) {}

    QStringList nouns(const QString &text) const override
    {
        if (text.contains(trigger))
            throw blogpost::NounAnalysisError("MeCab could not analyse the text: too long sentence.");
        return NounAnalyser::nouns(text);
    }
};

} // namespace blogposttest
