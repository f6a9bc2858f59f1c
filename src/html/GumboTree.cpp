/*
 * Parses a page with gumbo and answers the basic questions about the resulting tree: which nodes
 * lie below a scope, what an element is called, which classes it lists and what text it holds.
 * DocumentData keeps the bytes, hands gumbo a block list to allocate from, then parses; the list
 * later frees the tree without walking it. The matchers prepare a name or class text once, so a
 * search can test many nodes cheaply. Names taken from the source are views into the kept bytes
 * and are valid only as long as those are.
 */
#include "html/GumboTree.h"

#include "html/HtmlDocument.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

static_assert(html::kMaxNestingDepth == GUMBO_MAX_TREE_DEPTH,
              "the parser attaches deeper content at this depth");

namespace html::detail {

namespace {

// Puts a Block header in front of the memory gumbo asked for and returns the address just past it.
// The header has the strictest alignment, so the memory after it is aligned for any ordinary type.
void *allocateBlock(void *userdata, std::size_t size)
{
    auto *head = static_cast<GumboBlocks::Block *>(userdata);
    auto *block = static_cast<GumboBlocks::Block *>(std::malloc(sizeof(GumboBlocks::Block) + size));
    if (!block)
        std::abort(); // gumbo has no way to go on without the memory
    block->prev = head;
    block->next = head->next;
    // The old first block must be relinked before head->next is overwritten, or its address would
    // be lost.
    head->next->prev = block;
    head->next = block;
    return block + 1;
}

// Steps back from gumbo's pointer to the header and unlinks it. The list is a ring, so both
// neighbours exist even for the last block and the head is not needed.
void freeBlock(void *userdata, void *pointer)
{
    Q_UNUSED(userdata)
    if (!pointer)
        return;
    auto *block = static_cast<GumboBlocks::Block *>(pointer) - 1;
    block->prev->next = block->next;
    block->next->prev = block->prev;
    std::free(block);
}

} // namespace

// An empty list is a head that points to itself, which spares linking and unlinking any null
// checks.
GumboBlocks::GumboBlocks() : m_head{&m_head, &m_head} {}

GumboBlocks::~GumboBlocks()
{
    Block *block = m_head.next;
    while (block != &m_head) {
        // Read before the free, since the link lies inside the block being freed.
        Block *next = block->next;
        std::free(block);
        block = next;
    }
}

// Gumbo keeps the address of m_head, and so do the first and last block, so this object must stay
// where it is while the tree is in use.
void GumboBlocks::install(GumboOptions &options)
{
    options.allocator = &allocateBlock;
    options.deallocator = &freeBlock;
    options.userdata = &m_head;
}

DocumentData::DocumentData(const QByteArray &utf8) : buffer(utf8)
{
    // A page of exactly kMaxDocumentBytes still passes; one byte more throws before gumbo has
    // allocated anything.
    if (buffer.size() > kMaxDocumentBytes)
        throw DocumentRefused("the page is larger than " + std::to_string(kMaxDocumentBytes / (1024 * 1024)) +
                              " MiB");

    GumboOptions options = kGumboDefaultOptions;
    // Parse errors are never read. Recording them also copies the stack of
    // open elements for each error; record none.
    options.max_errors = 0;
    // Must come before the parse: the destructor releases only blocks that were allocated through
    // this list.
    blocks.install(options);
    // The gumbo carried in third_party/gumbo bounds its stack of open elements, its tree depth
    // (kMaxNestingDepth), its formatting copies and the attributes of a tag, so its time and tree
    // grow linearly with the bytes: every page is read, deeper content attached at the limit.
    output = gumbo_parse_with_options(&options, buffer.constData(), std::size_t(buffer.size()));
}

namespace {

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Only `a` is folded, so `lowerB` must already be lower case: "DIV" equals "div", but "div" does
// not equal "DIV".
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view lowerB)
{
    if (a.size() != lowerB.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerB[i])
            return false;
    }
    return true;
}

bool isClassSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

} // namespace

// A null scope or a text node has no child list; the stack then stays empty and the first next()
// returns nullptr.
TreeWalk::TreeWalk(const GumboNode *scope)
{
    m_stack.reserve(64);
    if (const GumboVector *children = childrenOf(scope))
        m_stack.push_back({children, 0});
}

// Goes below the last node only on the following call, so the caller can look at a node before
// deciding on skipBelow. For a scope holding "a<b>c</b>d" it returns a, b, c, d; with skipBelow
// after b, it returns a, b, d.
const GumboNode *TreeWalk::next(bool skipBelow)
{
    if (m_last && !skipBelow) {
        const GumboVector *children = childrenOf(m_last);
        if (children && children->length > 0)
            m_stack.push_back({children, 0});
    }
    while (!m_stack.empty()) {
        Position &top = m_stack.back();
        if (top.index < top.list->length) {
            // The index moves on before the return, so the walk resumes at the next sibling once
            // the nodes below this one are done.
            m_last = static_cast<const GumboNode *>(top.list->data[top.index++]);
            return m_last;
        }
        m_stack.pop_back();
    }
    m_last = nullptr;
    return nullptr;
}

std::string toLowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = lowerAscii(c);
    return out;
}

// For "<VisitorCnt id=1>" this gives "VisitorCnt", case kept. It is empty when the element has no
// tag of its own in the source.
std::string_view originalTagName(const GumboNode *element)
{
    const GumboStringPiece &piece = element->v.element.original_tag;
    if (!piece.data || piece.length < 2 || piece.data[0] != '<')
        return {};
    std::size_t i = 1;
    // The piece may be an end tag: "</p>" gives "p".
    if (piece.data[i] == '/')
        ++i;
    const std::size_t start = i;
    while (i < piece.length) {
        const char c = piece.data[i];
        if (c == '/' || c == '>' || c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r')
            break;
        ++i;
    }
    return std::string_view(piece.data + start, i - start);
}

std::string tagNameOf(const GumboNode *element)
{
    if (!isElement(element))
        return {};
    const GumboTag tag = element->v.element.tag;
    if (tag == GUMBO_TAG_UNKNOWN)
        return toLowerAscii(originalTagName(element));
    return gumbo_normalized_tagname(tag);
}

TagMatcher::TagMatcher(std::string_view name)
{
    if (name.empty() || name == "*")
        return;
    m_any = false;
    const std::string lower = toLowerAscii(name);
    // A name gumbo knows is compared by its enum alone; only an unknown one needs its text kept.
    m_tag = gumbo_tagn_enum(lower.data(), unsigned(lower.size()));
    if (m_tag == GUMBO_TAG_UNKNOWN)
        m_unknownName = lower;
}

bool TagMatcher::matches(const GumboNode *element) const
{
    if (!isElement(element))
        return false;
    if (m_any)
        return true;
    const GumboTag tag = element->v.element.tag;
    if (m_tag != GUMBO_TAG_UNKNOWN)
        return tag == m_tag;
    return tag == GUMBO_TAG_UNKNOWN && equalsIgnoringAsciiCase(originalTagName(element), m_unknownName);
}

// Runs of separators give no empty tokens: " a  b " yields "a" and "b". The tokens are views into
// `text`, which must outlive them.
std::vector<std::string_view> splitClassTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isClassSeparator(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isClassSeparator(text[i]))
            ++i;
        if (i > start)
            tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

const GumboAttribute *findAttribute(const GumboNode *element, std::string_view lowerName)
{
    if (!isElement(element))
        return nullptr;
    const GumboVector &attrs = element->v.element.attributes;
    for (unsigned i = 0; i < attrs.length; ++i) {
        const auto *attr = static_cast<const GumboAttribute *>(attrs.data[i]);
        if (attr->name && equalsIgnoringAsciiCase(attr->name, lowerName))
            return attr;
    }
    return nullptr;
}

// Compares whole classes, case included, without building a list: "title" is not found in
// "title_link". A token with white space inside never matches.
bool hasClassToken(const GumboNode *element, std::string_view token)
{
    const GumboAttribute *attr = findAttribute(element, "class");
    if (!attr || !attr->value || token.empty())
        return false;
    const std::string_view value(attr->value);
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && isClassSeparator(value[i]))
            ++i;
        const std::size_t start = i;
        while (i < value.size() && !isClassSeparator(value[i]))
            ++i;
        if (i - start == token.size() && value.compare(start, token.size(), token) == 0)
            return true;
    }
    return false;
}

ClassMatcher::ClassMatcher(const QString &classText)
{
    const QByteArray utf8 = classText.toUtf8();
    // The tokens are copied into strings because `utf8` is gone after the constructor.
    for (std::string_view token :
         splitClassTokens(std::string_view(utf8.constData(), std::size_t(utf8.size()))))
        m_tokens.emplace_back(token);
}

bool ClassMatcher::matches(const GumboNode *element) const
{
    if (!isElement(element))
        return false;
    if (m_tokens.empty())
        return true;
    if (m_tokens.size() == 1)
        return hasClassToken(element, m_tokens.front());
    const GumboAttribute *attr = findAttribute(element, "class");
    if (!attr || !attr->value)
        return false;
    // With "a b" wanted, "a  b" matches, while "b a" and "a b c" do not.
    const std::vector<std::string_view> tokens = splitClassTokens(attr->value);
    if (tokens.size() != m_tokens.size())
        return false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] != m_tokens[i])
            return false;
    }
    return true;
}

bool excludedFromText(const GumboNode *node)
{
    if (node->type == GUMBO_NODE_TEMPLATE)
        return true;
    if (node->type != GUMBO_NODE_ELEMENT)
        return false;
    switch (node->v.element.tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TEMPLATE:
    case GUMBO_TAG_RT:
    case GUMBO_TAG_RP:
        return true;
    default:
        return false;
    }
}

std::string elementText(const GumboNode *element)
{
    std::string out;
    // An excluded element has no text even when asked directly, so a script gives an empty string.
    if (!isElement(element) || excludedFromText(element))
        return out;
    TreeWalk walk(element);
    bool skipBelow = false;
    while (const GumboNode *node = walk.next(skipBelow)) {
        skipBelow = false;
        if (isText(node))
            out += node->v.text.text;
        else if (isElement(node))
            skipBelow = excludedFromText(node);
    }
    return out;
}

QString toQString(const char *utf8, std::size_t size)
{
    return text::decodeUtf8Lossy(utf8, qsizetype(size));
}

} // namespace html::detail
