#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace MeCab {
class Model;
class Tagger;
} // namespace MeCab

namespace net {
struct Settings;
}

namespace blogpost {

// Finds the nouns of Korean text with MeCab and a dictionary in the
// mecab-ko-dic format.
//
// The constructor loads the dictionary and throws std::runtime_error, with a
// message naming the folder, when MeCab cannot load it (missing folder, no
// dicrc, a broken or foreign dictionary). There is no half-made analyser.
//
// nouns() is const and keeps no state between calls: each call parses in a
// lattice of its own, so it may be called from several threads at once. The
// program calls it from the GUI thread only.
class NounAnalyser
{
public:
    explicit NounAnalyser(const QString &dictDir);
    ~NounAnalyser();
    NounAnalyser(const NounAnalyser &) = delete;
    NounAnalyser &operator=(const NounAnalyser &) = delete;

    // The surface forms of the morphemes whose part-of-speech tag (the first
    // feature field) begins with "N" (NNG, NNP, NNB, NNBC, NR, NP and combined
    // tags such as "NP+JKS"), one entry per occurrence, in order of occurrence.
    // An empty text gives an empty list. Throws std::runtime_error when MeCab
    // fails to parse the text.
    QStringList nouns(const QString &text) const;

    QString dictDir() const { return m_dictDir; }

private:
    QString m_dictDir;
    std::unique_ptr<MeCab::Model> m_model;
    std::unique_ptr<MeCab::Tagger> m_tagger;
};

// The usual install places of mecab-ko-dic on this platform, most likely first.
QStringList mecabKoDicInstallPlaces();

// The dictionary folder to use: `configured` when it is not empty; else the
// first of `installPlaces` that holds a compiled dictionary (sys.dic); else the
// dictionary our build compiles next to the executable, `appDir`/mecab-ko-dic.
// On Windows the fallback is the fixed folder C:\mecab\mecab-ko-dic.
QString resolveMecabDictDir(const QString &configured, const QStringList &installPlaces,
                            const QString &appDir);

// The same for the program: Settings::mecabDictDir, the install places above,
// and QCoreApplication::applicationDirPath() (an application object must exist).
QString resolveMecabDictDir(const net::Settings &settings);

} // namespace blogpost
