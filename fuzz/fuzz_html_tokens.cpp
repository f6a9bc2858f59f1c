// Pages made of whole markup tokens, parsed as the page readers parse them and checked like the
// bounded parse (BoundedParse.h). Byte mutations reach deep token sequences slowly (tables,
// selects, templates and foreign content tangled a few levels deep); this target's mutator
// works on tokens instead: it inserts, replaces, repeats, swaps and removes whole tokens, the
// tokens being the entries of the dictionary libFuzzer is given (-dict=, scripts/fuzz passes
// fuzz/dicts/html.dict). One mutation in eight is libFuzzer's own, on the bytes.
//
// An input is plain HTML, so any page (a regression of another HTML target) replays here. Each is
// checked as it is and once more after a start in the head.

#include "BoundedParse.h"
#include "PageRead.h"

#include "html/HtmlDocument.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// libFuzzer's own mutation, present only when linked with libFuzzer.
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize) __attribute__((weak));

namespace {

std::vector<std::string> &tokens()
{
    static std::vector<std::string> list;
    return list;
}

// One dictionary line: `"..."` (after an optional name) with \\, \" and \xNN escapes.
bool readEntry(const std::string &line, std::string &entry)
{
    const size_t open = line.find('"');
    const size_t close = line.rfind('"');
    if (line.empty() || line.front() == '#' || open == std::string::npos || close <= open)
        return false;
    entry.clear();
    for (size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\' || i + 1 == close) {
            entry += line[i];
        } else if (line[i + 1] == 'x' && i + 3 < close) {
            entry += char(std::stoi(line.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            entry += line[++i];
        }
    }
    return !entry.empty();
}

void readDictionary(const char *path)
{
    std::ifstream in(path);
    std::string line;
    std::string entry;
    while (std::getline(in, line)) {
        if (readEntry(line, entry))
            tokens().push_back(entry);
    }
}

// The input cut into tokens: "<" up to the next ">" (a tag, comment, doctype or CDATA section),
// or text up to the next "<".
std::vector<std::string> cut(const uint8_t *data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> pieces;
    for (size_t at = 0; at < input.size();) {
        size_t end = input[at] == '<' ? input.find('>', at + 1) : input.find('<', at + 1);
        if (end == std::string_view::npos)
            end = input.size();
        else if (input[at] == '<')
            ++end;
        pieces.emplace_back(input.substr(at, end - at));
        at = end;
    }
    return pieces;
}

// Joins `pieces` into `out`; 0 when they do not fit in `maxSize` bytes.
size_t join(const std::vector<std::string> &pieces, uint8_t *out, size_t maxSize)
{
    size_t size = 0;
    for (const std::string &piece : pieces) {
        if (size + piece.size() > maxSize)
            return 0;
        std::memcpy(out + size, piece.data(), piece.size());
        size += piece.size();
    }
    return size;
}

class Random
{
public:
    explicit Random(unsigned int seed) : m_engine(seed) {}
    // 0 .. n - 1; n > 0.
    size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_engine); }
    const std::string &token() { return tokens()[below(tokens().size())]; }

private:
    std::minstd_rand m_engine;
};

void mutateTokens(std::vector<std::string> &pieces, Random &random)
{
    static const char *const texts[] = {"x", "text", " ", "\n", "\xEA\xB8\x80"};
    const size_t n = pieces.size();
    const size_t at = random.below(n + 1); // a place between pieces
    switch (n == 0 ? 0 : random.below(6)) {
    case 0: // one to four tokens
        for (size_t k = 1 + random.below(4); k > 0; --k)
            pieces.insert(pieces.begin() + long(at), random.token());
        break;
    case 1:
        pieces[random.below(n)] = random.token();
        break;
    case 2: { // up to three pieces go
        const size_t from = random.below(n);
        pieces.erase(pieces.begin() + long(from),
                     pieces.begin() + long(std::min(n, from + 1 + random.below(3))));
        break;
    }
    case 3: { // a run repeated a few times, or hundreds of times to reach the parser's bounds
        const size_t from = random.below(n);
        const std::vector<std::string> run(pieces.begin() + long(from),
                                           pieces.begin() + long(std::min(n, from + 1 + random.below(4))));
        const size_t times = random.below(32) == 0 ? 500 + random.below(100) : 1 + random.below(8);
        for (size_t k = 0; k < times; ++k)
            pieces.insert(pieces.begin() + long(from), run.begin(), run.end());
        break;
    }
    case 4:
        std::swap(pieces[random.below(n)], pieces[random.below(n)]);
        break;
    default:
        pieces.insert(pieces.begin() + long(at), texts[random.below(std::size(texts))]);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    constexpr std::string_view option = "-dict=";
    for (int i = 1; i < *argc; ++i) {
        if (std::string_view((*argv)[i]).substr(0, option.size()) == option)
            readDictionary((*argv)[i] + option.size());
    }
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    Random random(seed);
    if (!tokens().empty() && random.below(8) != 0) {
        std::vector<std::string> pieces = cut(data, size);
        mutateTokens(pieces, random);
        if (const size_t joined = join(pieces, data, maxSize))
            return joined;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

// The tokens of one input up to a place, then those of the other from a place.
extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t *data1, size_t size1, const uint8_t *data2,
                                            size_t size2, uint8_t *out, size_t maxOutSize, unsigned int seed)
{
    Random random(seed);
    std::vector<std::string> pieces = cut(data1, size1);
    const std::vector<std::string> other = cut(data2, size2);
    pieces.resize(random.below(pieces.size() + 1));
    pieces.insert(pieces.end(), other.begin() + long(random.below(other.size() + 1)), other.end());
    while (!pieces.empty()) {
        if (const size_t joined = join(pieces, out, maxOutSize))
            return joined;
        pieces.pop_back();
    }
    return 0;
}

namespace {

// The insertion modes of the head (in head, in head noscript, a template in the head) are reached
// only by pages that open with them, which token sequences rarely do. Each input is checked once
// more after one of these starts, chosen by its size; the copy is exactly as large as its bytes,
// so a read past its end is seen.
void checkFromHead(const uint8_t *data, size_t size)
{
    static const std::string_view starts[] = {"<head>", "<head><noscript>", "<head><template>"};
    const std::string_view start = starts[size % std::size(starts)];
    const std::unique_ptr<char[]> page(new char[start.size() + size]);
    std::memcpy(page.get(), start.data(), start.size());
    if (size > 0)
        std::memcpy(page.get() + start.size(), data, size);
    fuzz::checkBoundedParse(page.get(), start.size() + size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::checkBoundedParse(reinterpret_cast<const char *>(data), size);
    checkFromHead(data, size);
    return fuzz::readPageOrRefusal([&] {
        const html::HtmlDocument page(fuzz::bytesOf(data, size));
        (void)page.root().text();
        return 0;
    });
}
