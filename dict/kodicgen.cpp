// kodicgen: prepares the sources of the built-in Korean MeCab dictionary.
//
//   kodicgen <hunspell ko.dic> <source folder> <output folder>
//
// It writes into the output folder, ready for mecab-dict-index:
//   nouns.csv      the noun entries of the hunspell Korean word list
//   *.csv, unk.def the hand-written lexicon files with their context classes
//                  (column 2 and 3, written as names) replaced by context ids
//   matrix.def     the connection costs between the context classes
//   left-id.def, right-id.def   the context ids and what they stand for
//   dicrc, char.def, pos-id.def, rewrite.def   copied unchanged
//
// Every row uses the feature layout of mecab-ko-dic:
//   surface,left-id,right-id,cost,POS,semantic,final consonant (T/F),reading,type,first POS,last
//   POS,expression

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// The context classes. A row names the class of its left side (what it
// starts with) and of its right side (what it ends with).
enum Cls {
    Bos, // sentence start / end
    N,   // noun, left side
    Nc,  // noun, right side, ends in a final consonant
    Nv,  // noun, right side, ends in a vowel
    Jc,  // particle after a final consonant (이, 을, 은, 과, 으로)
    Jv,  // particle after a vowel (가, 를, 는, 와, 로)
    J,   // particle after either
    Jr,  // particle, right side
    V,   // verb or adjective stem, left side
    Vc,  // stem or pre-final ending, right side, ends in a final consonant
    Vv,  // stem or pre-final ending, right side, ends in a vowel
    X,   // suffix or copula that turns a noun into a predicate (하, 되, 이), left side
    Xn,  // noun suffix (들, 님), left side; its right side is Nc / Nv
    Ep,  // pre-final ending, left side
    Ec,  // ending after a final consonant (으면, 은, 습니다)
    Ev,  // ending after a vowel (면, 니까, 세요)
    E,   // ending after either (고, 다, 지, 는)
    Er,  // ending, right side
    M,   // adverb, determiner, interjection, left side
    Mr,  // the same, right side
    S,   // symbol, foreign word, number, unknown word, left side
    Sr,  // the same, right side
    ClassCount
};

struct ClassName
{
    const char *name;
    Cls cls;
    const char *meaning;
};

const ClassName kClasses[] = {
    {"bos", Bos, "BOS/EOS"},
    {"n", N, "noun (left)"},
    {"n.c", Nc, "noun ending in a final consonant (right)"},
    {"n.v", Nv, "noun ending in a vowel (right)"},
    {"j.c", Jc, "particle after a final consonant (left)"},
    {"j.v", Jv, "particle after a vowel (left)"},
    {"j", J, "particle (left)"},
    {"j.r", Jr, "particle (right)"},
    {"v", V, "verb or adjective stem (left)"},
    {"v.c", Vc, "stem or pre-final ending ending in a final consonant (right)"},
    {"v.v", Vv, "stem or pre-final ending ending in a vowel (right)"},
    {"x", X, "predicate suffix or copula (left)"},
    {"xn", Xn, "noun suffix (left)"},
    {"ep", Ep, "pre-final ending (left)"},
    {"e.c", Ec, "ending after a final consonant (left)"},
    {"e.v", Ev, "ending after a vowel (left)"},
    {"e", E, "ending (left)"},
    {"e.r", Er, "ending (right)"},
    {"m", M, "adverb, determiner or interjection (left)"},
    {"m.r", Mr, "adverb, determiner or interjection (right)"},
    {"s", S, "symbol, foreign word, number or unknown word (left)"},
    {"s.r", Sr, "symbol, foreign word, number or unknown word (right)"},
};

bool isParticle(int c)
{
    return c == Jc || c == Jv || c == J;
}
bool isEnding(int c)
{
    return c == Ec || c == Ev || c == E;
}

// Cost of a word whose right side is `r` followed by a word whose left side is `l`.
// Negative costs reward the usual Korean word shapes: noun + matching particle,
// stem + ending.
int connectionCost(int r, int l)
{
    const int impossible = 3500;
    switch (r) {
    case Bos:
        if (l == Bos || l == N || l == S)
            return 0;
        if (l == M)
            return 100;
        if (l == V)
            return 200;
        if (l == X)
            return 2500;
        return impossible;
    case Nc:
    case Nv:
        if (l == Bos || l == J || l == X || l == Xn)
            return 0;
        if (l == Jc)
            return r == Nc ? -300 : 3000;
        if (l == Jv)
            return r == Nv ? -300 : 3000;
        if (l == S)
            return 200;
        if (l == N)
            return 300;
        if (l == M)
            return 400;
        if (l == V)
            return 600;
        if (isEnding(l))
            return 2500;
        return impossible;
    case Jr:
        if (l == Bos || l == N || l == V || l == M || l == S)
            return 0;
        if (isParticle(l))
            return 300;
        if (l == X)
            return 2000;
        return impossible;
    case Vc:
    case Vv:
        if (l == E || l == Ep)
            return -300;
        if (l == Ec)
            return r == Vc ? -300 : 3000;
        if (l == Ev)
            return r == Vv ? -300 : 3000;
        if (l == V || l == S)
            return 1500;
        if (l == M)
            return 2000;
        if (l == N)
            return 2500;
        return 3000;
    case Er:
        if (l == Bos || l == N || l == V || l == M || l == S)
            return 0;
        if (isParticle(l))
            return 800;
        if (isEnding(l))
            return 1500;
        if (l == X)
            return 2500;
        return impossible;
    case Mr:
        if (l == Bos || l == N || l == V || l == M || l == S)
            return 0;
        if (isParticle(l))
            return 1500;
        if (l == X)
            return 2000;
        return impossible;
    case Sr:
        if (l == Bos || l == N || l == V || l == M)
            return 0;
        if (l == S)
            return 200;
        if (isParticle(l))
            return 300;
        if (l == Xn)
            return 500;
        if (l == X)
            return 3000;
        if (isEnding(l))
            return 2500;
        return impossible;
    default:
        // Left-only classes never stand on the right of a word.
        return impossible;
    }
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return QString::fromUtf8(f.readAll());
}

void writeText(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1").arg(path));
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(path));
}

bool isHangulSyllable(QChar c)
{
    return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
}

bool hasFinalConsonant(QChar syllable)
{
    return (syllable.unicode() - 0xAC00) % 28 != 0;
}

// Replaces the class names in columns 2 and 3 of each row by context ids.
QString resolveClasses(const QString &path, const QHash<QString, int> &ids, QSet<QString> *functionWords,
                       QSet<QString> *handNouns)
{
    QString out;
    const QStringList lines = readText(path).split(QLatin1Char('\n'));
    int lineNo = 0;
    for (const QString &line : lines) {
        ++lineNo;
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList cols = line.split(QLatin1Char(','));
        if (cols.size() < 5)
            fail(QStringLiteral("%1:%2: too few columns").arg(path).arg(lineNo));
        for (int i = 1; i <= 2; ++i) {
            auto it = ids.constFind(cols[i]);
            if (it == ids.constEnd())
                fail(QStringLiteral("%1:%2: unknown context class '%3'").arg(path).arg(lineNo).arg(cols[i]));
            cols[i] = QString::number(it.value());
        }
        const QString pos = cols[4];
        const bool particle = pos.startsWith(QLatin1Char('J'));
        const bool longEnding = pos.startsWith(QLatin1Char('E')) && cols[0].size() >= 2;
        if (functionWords && (particle || longEnding))
            functionWords->insert(cols[0]);
        if (handNouns && pos.startsWith(QLatin1Char('N')))
            handNouns->insert(cols[0]);
        out += cols.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

struct NounGroup
{
    const char *flag;
    const char *pos;
};

// Flag aliases of the hunspell word list and the tag their words get.
const NounGroup kNounGroups[] = {
    {"10", "NNG"}, {"25", "NNG"},                              // nouns
    {"8", "NP"},   {"20", "NP"},   {"21", "NP"},               // pronouns
    {"9", "NNBC"}, {"24", "NNBC"},                             // counting units
    {"12", "NR"},  {"13", "NR"},   {"14", "NR"}, {"15", "NR"}, // numerals
    {"16", "NR"},  {"17", "NR"},   {"27", "NR"},
};

QString nounRows(const QString &hunspellPath, const QSet<QString> &handNouns,
                 const QSet<QString> &functionWords, int *count)
{
    std::map<QString, const char *> flagPos;
    for (const NounGroup &g : kNounGroups)
        flagPos[QString::fromLatin1(g.flag)] = g.pos;

    // One row per surface and tag; words written by hand keep only their own rows.
    QSet<QString> seen;
    QString out;
    const QStringList lines = readText(hunspellPath).split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int slash = line.indexOf(QLatin1Char('/'));
        if (slash <= 0)
            continue;
        const auto it = flagPos.find(line.mid(slash + 1));
        if (it == flagPos.end())
            continue;
        // The word list stores syllables as decomposed jamo.
        const QString word = line.left(slash).normalized(QString::NormalizationForm_C);
        bool hangul = !word.isEmpty();
        for (QChar c : word)
            hangul = hangul && isHangulSyllable(c);
        // Nouns written by hand keep only their own rows. A noun spelled like a
        // particle (이, 와, 에서) or like an ending of two or more syllables
        // (부터, 니다) would only ever be a wrong reading of it.
        if (!hangul || handNouns.contains(word) || functionWords.contains(word))
            continue;
        const QString pos = QString::fromLatin1(it->second);
        if (seen.contains(word + QLatin1Char('/') + pos))
            continue;
        seen.insert(word + QLatin1Char('/') + pos);

        const bool fin = hasFinalConsonant(word.back());
        // One-syllable nouns cost more: otherwise the single syllables of
        // particles and verb forms ("와", "다") read as nouns.
        int cost = word.size() == 1 ? 4000 : 2500;
        if (pos == QLatin1String("NP") || pos == QLatin1String("NR"))
            cost += 500;
        out += QStringLiteral("%1,%2,%3,%4,%5,*,%6,%1,*,*,*,*\n")
                   .arg(word)
                   .arg(int(N))
                   .arg(int(fin ? Nc : Nv))
                   .arg(cost)
                   .arg(pos)
                   .arg(fin ? QLatin1Char('T') : QLatin1Char('F'));
        ++*count;
    }
    return out;
}

void run(const QString &hunspellPath, const QString &sourceDir, const QString &outDir)
{
    if (!QDir().mkpath(outDir))
        fail(QStringLiteral("cannot create %1").arg(outDir));
    QDir src(sourceDir);
    QHash<QString, int> ids;
    for (const ClassName &c : kClasses)
        ids.insert(QString::fromLatin1(c.name), c.cls);

    QSet<QString> functionWords;
    QSet<QString> handNouns;
    const QStringList csvs = src.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QString &name : csvs)
        writeText(QDir(outDir).filePath(name),
                  resolveClasses(src.filePath(name), ids, &functionWords, &handNouns));
    writeText(QDir(outDir).filePath(QStringLiteral("unk.def")),
              resolveClasses(src.filePath(QStringLiteral("unk.def")), ids, nullptr, nullptr));

    int nouns = 0;
    writeText(QDir(outDir).filePath(QStringLiteral("nouns.csv")),
              nounRows(hunspellPath, handNouns, functionWords, &nouns));

    QString matrix;
    QTextStream ms(&matrix);
    ms << int(ClassCount) << ' ' << int(ClassCount) << '\n';
    for (int r = 0; r < ClassCount; ++r)
        for (int l = 0; l < ClassCount; ++l)
            ms << r << ' ' << l << ' ' << connectionCost(r, l) << '\n';
    ms.flush();
    writeText(QDir(outDir).filePath(QStringLiteral("matrix.def")), matrix);

    QString idDef;
    for (const ClassName &c : kClasses)
        idDef += QStringLiteral("%1 %2\n").arg(int(c.cls)).arg(QString::fromLatin1(c.meaning));
    writeText(QDir(outDir).filePath(QStringLiteral("left-id.def")), idDef);
    writeText(QDir(outDir).filePath(QStringLiteral("right-id.def")), idDef);

    for (const char *name : {"dicrc", "char.def", "pos-id.def", "rewrite.def"}) {
        const QString n = QString::fromLatin1(name);
        writeText(QDir(outDir).filePath(n), readText(src.filePath(n)));
    }
    std::printf("kodicgen: %d nouns from %s\n", nouns, qPrintable(hunspellPath));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: kodicgen <hunspell ko.dic> <source folder> <output folder>\n");
        return 2;
    }
    try {
        run(args[1], args[2], args[3]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kodicgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
