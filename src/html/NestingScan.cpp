#include "html/NestingScan.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

// How the bound holds
// ===================
// The scan tokenizes the bytes the way gumbo's tokenizer does (tags with their quoted attribute
// values, comments, doctypes, bogus comments, CDATA, the raw text of script, style, textarea,
// title, xmp, iframe, noembed, noframes and plaintext, with the escape states of script data), and
// keeps its own stack of open elements: every start tag that gumbo can push is pushed, void and
// self-closed foreign elements are not. The scan's stack always holds every element gumbo holds,
// and every element gumbo took off its stack while things inside it stay open (an entry may also
// stand for an element gumbo has already closed; that costs only accuracy), because the scan
// takes an entry off its stack only where gumbo certainly closes that element too:
//
//  - an end tag removes one entry of its name, and only when gumbo's own search for it (from the
//    current node down, stopping at the scope boundaries or special elements that stop gumbo for
//    that tag) reaches it past no blocker at all; gumbo then pops that element, or has already.
//    The entries above it stay: gumbo may or may not have popped them, so they are only marked
//    "maybe closed" (flagged);
//  - a start tag that closes an open element (p by a block, li by li, dd/dt, option, the current
//    cell or row, the current heading) removes that one entry under the same rule;
//  - everything else gumbo may pop (the adoption agency, table clean-ups, implied end tags,
//    closing a select) only flags entries, and so does a form's end tag unless the form is the
//    current node (gumbo takes the form off its stack but leaves what is inside it open).
//
// An entry that is not flagged is one gumbo certainly still holds. That is what tells the scan
// whether gumbo's current node is an HTML or a foreign (svg, math) element, which decides how the
// next bytes are tokenized (is <script> raw text, is <x/> void, is <![CDATA[ a section). Where
// flagged entries leave that open, the scan takes the choice that can only overcount; where no
// such choice exists (raw text or CDATA in a foreign/HTML mix, or raw-text tags inside an open
// select, after a frameset or in a template that took columns), it gives up and calls the bytes
// tangled.
//
// Elements gumbo creates without a start tag of their own are covered too: html, body and one
// leaf (a void element, an empty p from a stray </p>) by a constant, the tbody and tr a table
// implies by counting a table as three, and the clones of formatting elements that gumbo
// reconstructs after their element was closed by the entries the scan kept for them (it removes
// a formatting element only on its own end tag, and only with no special element above it).
// Where such clones may stand on gumbo's stack, the scan's top entry need not be gumbo's current
// node, and the scan closes nothing as "the current node". Each reconstruction costs gumbo one
// new element, so the scan also bounds how many it makes: at every text run or start tag after
// something was closed, up to three clones per group of alike flagged formatting entries (gumbo
// keeps at most three alike).
//
// Where gumbo 0.10 departs from the standard, the scan follows gumbo: </p> and </br> do not leave
// foreign content, an unknown end tag closes the topmost unknown element whatever its name, and
// the end tags of applet, marquee and object see past one another. The tests compare the scan
// with gumbo's own trees on shapes like these and on generated tag soup.

namespace html::detail {

namespace {

// html, body (or head) and one leaf element, which the scan does not push.
constexpr int kImpliedDepth = 3;

enum Class : std::uint32_t {
    Special = 1u << 0,
    Formatting = 1u << 1,
    ScopeBoundary = 1u << 2, // default scope, HTML namespace
    Void = 1u << 3,
    ClosesP = 1u << 4,
    ImpliedEnd = 1u << 5,
    Breakout = 1u << 6,
    RawText = 1u << 7,
    TablePart = 1u << 8,
    Heading = 1u << 9,
};

const std::array<std::uint32_t, GUMBO_TAG_LAST + 1> &classes()
{
    static const std::array<std::uint32_t, GUMBO_TAG_LAST + 1> table = [] {
        std::array<std::uint32_t, GUMBO_TAG_LAST + 1> t{};
        const auto add = [&t](std::uint32_t c, std::initializer_list<GumboTag> tags) {
            for (GumboTag tag : tags)
                t[tag] |= c;
        };
        add(Special, {GUMBO_TAG_ADDRESS,    GUMBO_TAG_APPLET,    GUMBO_TAG_AREA,     GUMBO_TAG_ARTICLE,
                      GUMBO_TAG_ASIDE,      GUMBO_TAG_BASE,      GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND,
                      GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,      GUMBO_TAG_BR,       GUMBO_TAG_BUTTON,
                      GUMBO_TAG_CAPTION,    GUMBO_TAG_CENTER,    GUMBO_TAG_COL,      GUMBO_TAG_COLGROUP,
                      GUMBO_TAG_DD,         GUMBO_TAG_DETAILS,   GUMBO_TAG_DIR,      GUMBO_TAG_DIV,
                      GUMBO_TAG_DL,         GUMBO_TAG_DT,        GUMBO_TAG_EMBED,    GUMBO_TAG_FIELDSET,
                      GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,    GUMBO_TAG_FOOTER,   GUMBO_TAG_FORM,
                      GUMBO_TAG_FRAME,      GUMBO_TAG_FRAMESET,  GUMBO_TAG_H1,       GUMBO_TAG_H2,
                      GUMBO_TAG_H3,         GUMBO_TAG_H4,        GUMBO_TAG_H5,       GUMBO_TAG_H6,
                      GUMBO_TAG_HEAD,       GUMBO_TAG_HEADER,    GUMBO_TAG_HGROUP,   GUMBO_TAG_HR,
                      GUMBO_TAG_HTML,       GUMBO_TAG_IFRAME,    GUMBO_TAG_IMG,      GUMBO_TAG_INPUT,
                      GUMBO_TAG_ISINDEX,    GUMBO_TAG_LI,        GUMBO_TAG_LINK,     GUMBO_TAG_LISTING,
                      GUMBO_TAG_MAIN,       GUMBO_TAG_MARQUEE,   GUMBO_TAG_MENU,     GUMBO_TAG_MENUITEM,
                      GUMBO_TAG_META,       GUMBO_TAG_NAV,       GUMBO_TAG_NOEMBED,  GUMBO_TAG_NOFRAMES,
                      GUMBO_TAG_NOSCRIPT,   GUMBO_TAG_OBJECT,    GUMBO_TAG_OL,       GUMBO_TAG_P,
                      GUMBO_TAG_PARAM,      GUMBO_TAG_PLAINTEXT, GUMBO_TAG_PRE,      GUMBO_TAG_SCRIPT,
                      GUMBO_TAG_SECTION,    GUMBO_TAG_SELECT,    GUMBO_TAG_SOURCE,   GUMBO_TAG_STYLE,
                      GUMBO_TAG_SUMMARY,    GUMBO_TAG_TABLE,     GUMBO_TAG_TBODY,    GUMBO_TAG_TD,
                      GUMBO_TAG_TEMPLATE,   GUMBO_TAG_TEXTAREA,  GUMBO_TAG_TFOOT,    GUMBO_TAG_TH,
                      GUMBO_TAG_THEAD,      GUMBO_TAG_TITLE,     GUMBO_TAG_TR,       GUMBO_TAG_TRACK,
                      GUMBO_TAG_UL,         GUMBO_TAG_WBR,       GUMBO_TAG_XMP});
        add(Formatting, {GUMBO_TAG_A, GUMBO_TAG_B, GUMBO_TAG_BIG, GUMBO_TAG_CODE, GUMBO_TAG_EM,
                         GUMBO_TAG_FONT, GUMBO_TAG_I, GUMBO_TAG_NOBR, GUMBO_TAG_S, GUMBO_TAG_SMALL,
                         GUMBO_TAG_STRIKE, GUMBO_TAG_STRONG, GUMBO_TAG_TT, GUMBO_TAG_U});
        add(ScopeBoundary,
            {GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TD, GUMBO_TAG_TH,
             GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});
        add(Void,
            {GUMBO_TAG_AREA,     GUMBO_TAG_BASE,  GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
             GUMBO_TAG_COL,      GUMBO_TAG_EMBED, GUMBO_TAG_FRAME,    GUMBO_TAG_HR,      GUMBO_TAG_IMAGE,
             GUMBO_TAG_IMG,      GUMBO_TAG_INPUT, GUMBO_TAG_ISINDEX,  GUMBO_TAG_KEYGEN,  GUMBO_TAG_LINK,
             GUMBO_TAG_MENUITEM, GUMBO_TAG_META,  GUMBO_TAG_PARAM,    GUMBO_TAG_SOURCE,  GUMBO_TAG_TRACK,
             GUMBO_TAG_WBR});
        add(ClosesP, {GUMBO_TAG_ADDRESS,   GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,      GUMBO_TAG_BLOCKQUOTE,
                      GUMBO_TAG_CENTER,    GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,        GUMBO_TAG_DIV,
                      GUMBO_TAG_DL,        GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,
                      GUMBO_TAG_FOOTER,    GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,     GUMBO_TAG_MAIN,
                      GUMBO_TAG_MENU,      GUMBO_TAG_NAV,      GUMBO_TAG_OL,         GUMBO_TAG_P,
                      GUMBO_TAG_SECTION,   GUMBO_TAG_SUMMARY,  GUMBO_TAG_UL,         GUMBO_TAG_H1,
                      GUMBO_TAG_H2,        GUMBO_TAG_H3,       GUMBO_TAG_H4,         GUMBO_TAG_H5,
                      GUMBO_TAG_H6,        GUMBO_TAG_PRE,      GUMBO_TAG_LISTING,    GUMBO_TAG_FORM,
                      GUMBO_TAG_PLAINTEXT, GUMBO_TAG_LI,       GUMBO_TAG_DD,         GUMBO_TAG_DT,
                      GUMBO_TAG_HR,        GUMBO_TAG_XMP});
        add(ImpliedEnd, {GUMBO_TAG_DD, GUMBO_TAG_DT, GUMBO_TAG_LI, GUMBO_TAG_OPTGROUP, GUMBO_TAG_OPTION,
                         GUMBO_TAG_P, GUMBO_TAG_RB, GUMBO_TAG_RP, GUMBO_TAG_RT, GUMBO_TAG_RTC});
        add(Breakout,
            {GUMBO_TAG_B,      GUMBO_TAG_BIG,    GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,  GUMBO_TAG_BR,
             GUMBO_TAG_CENTER, GUMBO_TAG_CODE,   GUMBO_TAG_DD,         GUMBO_TAG_DIV,   GUMBO_TAG_DL,
             GUMBO_TAG_DT,     GUMBO_TAG_EM,     GUMBO_TAG_EMBED,      GUMBO_TAG_H1,    GUMBO_TAG_H2,
             GUMBO_TAG_H3,     GUMBO_TAG_H4,     GUMBO_TAG_H5,         GUMBO_TAG_H6,    GUMBO_TAG_HEAD,
             GUMBO_TAG_HR,     GUMBO_TAG_I,      GUMBO_TAG_IMG,        GUMBO_TAG_LI,    GUMBO_TAG_LISTING,
             GUMBO_TAG_MENU,   GUMBO_TAG_META,   GUMBO_TAG_NOBR,       GUMBO_TAG_OL,    GUMBO_TAG_P,
             GUMBO_TAG_PRE,    GUMBO_TAG_RUBY,   GUMBO_TAG_S,          GUMBO_TAG_SMALL, GUMBO_TAG_SPAN,
             GUMBO_TAG_STRONG, GUMBO_TAG_STRIKE, GUMBO_TAG_SUB,        GUMBO_TAG_SUP,   GUMBO_TAG_TABLE,
             GUMBO_TAG_TT,     GUMBO_TAG_U,      GUMBO_TAG_UL,         GUMBO_TAG_VAR});
        add(RawText, {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_XMP, GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED,
                      GUMBO_TAG_NOFRAMES, GUMBO_TAG_TEXTAREA, GUMBO_TAG_TITLE, GUMBO_TAG_PLAINTEXT});
        add(TablePart, {GUMBO_TAG_CAPTION, GUMBO_TAG_COL, GUMBO_TAG_COLGROUP, GUMBO_TAG_TBODY, GUMBO_TAG_TD,
                        GUMBO_TAG_TFOOT, GUMBO_TAG_TH, GUMBO_TAG_THEAD, GUMBO_TAG_TR});
        add(Heading, {GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6});
        return t;
    }();
    return table;
}

bool has(GumboTag tag, std::uint32_t c)
{
    return (classes()[tag] & c) != 0;
}

enum class Ns : std::uint8_t { Html, Svg, MathMl };

struct Entry
{
    GumboTag tag;
    std::uint32_t name;  // hash of the lower-case name: tells unknown elements apart
    std::uint32_t group; // formatting elements: name and attributes, for gumbo's "three alike"
    Ns ns;
    bool flagged; // gumbo may already have closed it
    int weight;
};

// How gumbo treats tokens at its current node.
enum class Mode { Html, Foreign, Unsure };

struct Tag
{
    bool end = false;
    bool selfClosing = false;
    bool fontAttributes = false; // color, face or size: a font that leaves foreign content
    GumboTag tag = GUMBO_TAG_UNKNOWN;
    std::uint32_t name = 0;
    std::uint32_t group = 0;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::uint32_t fnv(std::uint32_t h, char c)
{
    return (h ^ std::uint8_t(c)) * 16777619u;
}

constexpr std::uint32_t kFnvStart = 2166136261u;

// The foreign elements that are special, and scope boundaries, in gumbo's eyes.
bool isForeignBoundary(const Entry &e)
{
    if (e.ns == Ns::Svg)
        return e.tag == GUMBO_TAG_FOREIGNOBJECT || e.tag == GUMBO_TAG_DESC || e.tag == GUMBO_TAG_TITLE;
    if (e.ns == Ns::MathMl)
        return e.tag == GUMBO_TAG_MI || e.tag == GUMBO_TAG_MO || e.tag == GUMBO_TAG_MN ||
               e.tag == GUMBO_TAG_MS || e.tag == GUMBO_TAG_MTEXT || e.tag == GUMBO_TAG_ANNOTATION_XML;
    return false;
}

bool isSpecial(const Entry &e)
{
    return e.ns == Ns::Html ? has(e.tag, Special) : isForeignBoundary(e);
}

bool isScopeBoundary(const Entry &e)
{
    return e.ns == Ns::Html ? has(e.tag, ScopeBoundary) : isForeignBoundary(e);
}

bool isHtml(const Entry &e, GumboTag tag)
{
    return e.ns == Ns::Html && e.tag == tag;
}

class Scanner
{
public:
    Scanner(const char *data, std::size_t size, int depthLimit, std::int64_t reconstructionLimit)
        : m_p(data), m_end(data + size), m_depthLimit(depthLimit), m_reconstructionLimit(reconstructionLimit)
    {
    }

    NestingScan run()
    {
        m_stack.reserve(64);
        while (m_p < m_end && !stopped()) {
            const void *found = std::memchr(m_p, '<', std::size_t(m_end - m_p));
            const char *lt = found ? static_cast<const char *>(found) : m_end;
            if (lt != m_p)
                textRun();
            m_p = lt;
            if (m_p >= m_end)
                break;
            if (m_p + 1 >= m_end) {
                textRun();
                break;
            }
            const char c = m_p[1];
            if (c == '!')
                markupDeclaration();
            else if (c == '/')
                endTagOpen();
            else if (c == '?')
                skipPast('>', m_p + 2);
            else if (isAlpha(c))
                startTag();
            else {
                textRun();
                ++m_p;
            }
        }
        m_result.maxDepth = m_maxDepth + kImpliedDepth;
        return m_result;
    }

private:
    bool stopped() const
    {
        return m_result.tangled || m_maxDepth + kImpliedDepth > m_depthLimit ||
               m_result.reconstructions > m_reconstructionLimit;
    }

    // ---- tokenizer ----

    void skipPast(char c, const char *from)
    {
        const void *found = from < m_end ? std::memchr(from, c, std::size_t(m_end - from)) : nullptr;
        m_p = found ? static_cast<const char *>(found) + 1 : m_end;
    }

    bool startsWith(const char *at, const char *text) const
    {
        const std::size_t n = std::strlen(text);
        return std::size_t(m_end - at) >= n && std::memcmp(at, text, n) == 0;
    }

    void markupDeclaration()
    {
        if (startsWith(m_p, "<!--")) {
            // A comment ends at the first "-->" or "--!>", or at once as "<!-->" or "<!--->".
            const char *q = m_p + 4;
            if (q < m_end && *q == '>') {
                m_p = q + 1;
                return;
            }
            if (q + 1 < m_end && q[0] == '-' && q[1] == '>') {
                m_p = q + 2;
                return;
            }
            for (; q + 1 < m_end; ++q) {
                if (q[0] != '-' || q[1] != '-')
                    continue;
                if (q + 2 < m_end && q[2] == '>') {
                    m_p = q + 3;
                    return;
                }
                if (q + 3 < m_end && q[2] == '!' && q[3] == '>') {
                    m_p = q + 4;
                    return;
                }
            }
            m_p = m_end;
            return;
        }
        if (startsWith(m_p, "<![CDATA[")) {
            // A CDATA section only where gumbo's current node is foreign; a bogus comment elsewhere.
            const Mode mode = endMode();
            if (mode == Mode::Unsure) {
                m_result.tangled = true;
                return;
            }
            if (mode == Mode::Foreign) {
                for (const char *q = m_p + 9; q + 2 < m_end; ++q) {
                    if (q[0] == ']' && q[1] == ']' && q[2] == '>') {
                        m_p = q + 3;
                        return;
                    }
                }
                m_p = m_end;
                return;
            }
        }
        // Doctype and bogus comment: up to the first ">".
        skipPast('>', m_p + 2);
    }

    void endTagOpen()
    {
        if (m_p + 2 >= m_end) { // "</" at the end is text
            textRun();
            m_p = m_end;
            return;
        }
        if (m_p[2] == '>') {
            m_p += 3;
            return;
        }
        if (!isAlpha(m_p[2])) {
            skipPast('>', m_p + 2);
            return;
        }
        Tag tag;
        tag.end = true;
        if (!readTag(m_p + 2, tag))
            return;
        handleEnd(tag);
    }

    void startTag()
    {
        Tag tag;
        if (!readTag(m_p + 1, tag))
            return;
        handleStart(tag);
    }

    // Reads a tag name and its attributes from `from` up to and including the closing ">".
    // False (and the scan at the end) when the bytes end inside the tag: gumbo drops such a tag.
    bool readTag(const char *from, Tag &tag)
    {
        const char *q = from;
        char name[32];
        std::size_t length = 0;
        std::uint32_t hash = kFnvStart;
        while (q < m_end && !isSpace(*q) && *q != '/' && *q != '>') {
            const char c = lower(*q);
            hash = fnv(hash, c);
            if (length < sizeof name)
                name[length] = c;
            ++length;
            ++q;
        }
        tag.name = hash;
        tag.tag = length <= sizeof name ? gumbo_tagn_enum(name, unsigned(length)) : GUMBO_TAG_UNKNOWN;
        std::uint32_t group = hash;
        const char *attributes = q;
        for (;;) {
            while (q < m_end && isSpace(*q))
                ++q;
            if (q >= m_end)
                return fail();
            if (*q == '>') {
                ++q;
                break;
            }
            if (*q == '/') {
                ++q;
                if (q < m_end && *q == '>') {
                    tag.selfClosing = true;
                    ++q;
                    break;
                }
                continue;
            }
            const char *attributeName = q++;
            while (q < m_end && !isSpace(*q) && *q != '/' && *q != '>' && *q != '=')
                ++q;
            if (q >= m_end)
                return fail();
            const std::size_t nameLength = std::size_t(q - attributeName);
            if (nameLength == 4 || nameLength == 5) {
                char n[5];
                for (std::size_t i = 0; i < nameLength; ++i)
                    n[i] = lower(attributeName[i]);
                const std::string_view s(n, nameLength);
                tag.fontAttributes = tag.fontAttributes || s == "color" || s == "face" || s == "size";
            }
            while (q < m_end && isSpace(*q))
                ++q;
            if (q >= m_end)
                return fail();
            if (*q != '=')
                continue;
            ++q;
            while (q < m_end && isSpace(*q))
                ++q;
            if (q >= m_end)
                return fail();
            if (*q == '"' || *q == '\'') {
                const void *close = std::memchr(q + 1, *q, std::size_t(m_end - q - 1));
                if (!close)
                    return fail();
                q = static_cast<const char *>(close) + 1;
            } else if (*q == '>') {
                ++q;
                break;
            } else {
                while (q < m_end && !isSpace(*q) && *q != '>')
                    ++q;
                if (q >= m_end)
                    return fail();
            }
        }
        for (const char *a = attributes; a < q; ++a)
            group = fnv(group, *a);
        tag.group = group;
        m_p = q;
        return true;
    }

    bool fail()
    {
        m_p = m_end;
        return false;
    }

    // After an appropriate end tag "</name" comes white space, "/" or ">".
    bool appropriateEndTagAt(const char *at, const char *name) const
    {
        const std::size_t n = std::strlen(name);
        if (std::size_t(m_end - at) < n + 3 || at[0] != '<' || at[1] != '/')
            return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (lower(at[2 + i]) != name[i])
                return false;
        }
        const char after = at[2 + n];
        return isSpace(after) || after == '/' || after == '>';
    }

    // Raw text and RCDATA: up to the appropriate end tag, which is then read as a tag.
    void skipRawText(const char *name)
    {
        for (const char *q = m_p; q < m_end; ++q) {
            if (*q == '<' && appropriateEndTagAt(q, name)) {
                m_p = q;
                return;
            }
        }
        m_p = m_end;
    }

    // Letters from q on equal "script" (any case) and are followed by white space, "/" or ">".
    bool scriptWordAt(const char *q) const
    {
        static const char word[] = "script";
        if (std::size_t(m_end - q) < sizeof word)
            return false;
        for (std::size_t i = 0; i + 1 < sizeof word; ++i) {
            if (lower(q[i]) != word[i])
                return false;
        }
        const char after = q[sizeof word - 1];
        return isSpace(after) || after == '/' || after == '>';
    }

    // Script data with its escaped and double-escaped states: "</script" inside
    // "<!-- <script> ... -->" does not end the script.
    void skipScript()
    {
        enum State { Data, Escaped, EscapedDash, EscapedDashDash, Double, DoubleDash, DoubleDashDash };
        State state = Data;
        const char *q = m_p;
        while (q < m_end) {
            const char c = *q;
            switch (state) {
            case Data:
                if (c == '<') {
                    if (appropriateEndTagAt(q, "script")) {
                        m_p = q;
                        return;
                    }
                    if (startsWith(q, "<!--")) {
                        state = EscapedDashDash;
                        q += 4;
                        continue;
                    }
                }
                break;
            case Escaped:
            case EscapedDash:
            case EscapedDashDash:
                if (c == '-') {
                    state = state == Escaped ? EscapedDash : EscapedDashDash;
                } else if (c == '<') {
                    if (appropriateEndTagAt(q, "script")) {
                        m_p = q;
                        return;
                    }
                    state = Escaped;
                    if (q + 1 < m_end && scriptWordAt(q + 1)) {
                        state = Double;
                        q += 8; // "<script" and the character after it
                        continue;
                    }
                } else if (c == '>' && state == EscapedDashDash) {
                    state = Data;
                } else {
                    state = Escaped;
                }
                break;
            case Double:
            case DoubleDash:
            case DoubleDashDash:
                if (c == '-') {
                    state = state == Double ? DoubleDash : DoubleDashDash;
                } else if (c == '<') {
                    state = Double;
                    if (q + 2 < m_end && q[1] == '/' && scriptWordAt(q + 2)) {
                        state = Escaped;
                        q += 9; // "</script" and the character after it
                        continue;
                    }
                } else if (c == '>' && state == DoubleDashDash) {
                    state = Data;
                } else {
                    state = Double;
                }
                break;
            }
            ++q;
        }
        m_p = m_end;
    }

    // ---- the stack ----

    int size() const { return int(m_stack.size()); }

    void push(const Tag &tag, Ns ns, bool flagged = false)
    {
        Entry e{tag.tag, tag.name, tag.group,
                ns,      false,    tag.tag == GUMBO_TAG_TABLE && ns == Ns::Html ? 3 : 1};
        m_stack.push_back(e);
        m_depth += e.weight;
        if (m_depth > m_maxDepth)
            m_maxDepth = m_depth;
        if (ns != Ns::Html)
            ++m_foreign;
        if (ns == Ns::Html)
            ++m_htmlCount[e.tag];
        if (isHtml(e, GUMBO_TAG_SELECT))
            ++m_selects;
        if (isHtml(e, GUMBO_TAG_TEMPLATE))
            ++m_templates;
        if (flagged)
            flag(size() - 1);
    }

    bool isFormattingEntry(const Entry &e) const { return e.ns == Ns::Html && has(e.tag, Formatting); }

    void flag(int i)
    {
        Entry &e = m_stack[std::size_t(i)];
        m_closedSomething = true;
        if (e.flagged)
            return;
        e.flagged = true;
        if (isFormattingEntry(e) && ++m_alike[e.group] <= 3)
            ++m_reconstructable;
    }

    void flagFrom(int from)
    {
        for (int i = std::max(from, 0); i < size(); ++i)
            flag(i);
    }

    void remove(int i)
    {
        const Entry e = m_stack[std::size_t(i)];
        if (e.flagged && isFormattingEntry(e) && m_alike[e.group]-- <= 3)
            --m_reconstructable;
        m_depth -= e.weight;
        if (e.ns != Ns::Html)
            --m_foreign;
        if (e.ns == Ns::Html)
            --m_htmlCount[e.tag];
        if (isHtml(e, GUMBO_TAG_SELECT))
            --m_selects;
        if (isHtml(e, GUMBO_TAG_TEMPLATE))
            --m_templates;
        m_stack.erase(m_stack.begin() + i);
        m_closedSomething = true;
    }

    // Gumbo may clone flagged formatting elements at the next text or start tag after something
    // was closed.
    void chargeReconstruction()
    {
        if (m_closedSomething && m_reconstructable > 0)
            m_result.reconstructions += m_reconstructable;
        m_closedSomething = false;
    }

    void textRun() { chargeReconstruction(); }

    // The entries that may be gumbo's current node: from the top down to the first one that is
    // not flagged. When all are flagged, gumbo's current node may be its body.
    template <typename F> void forCurrentCandidates(F &&f) const
    {
        for (int i = size() - 1; i >= 0; --i) {
            f(m_stack[std::size_t(i)]);
            if (!m_stack[std::size_t(i)].flagged)
                return;
        }
        static const Entry body{GUMBO_TAG_BODY, 0, 0, Ns::Html, false, 1};
        f(body);
    }

    // How gumbo treats a start tag: by HTML rules at an HTML element or an integration point
    // (but mglyph and malignmark stay MathML at a MathML text integration point, and only svg is
    // sure to go by HTML rules at annotation-xml), by foreign rules at any other foreign element.
    Mode startMode(GumboTag tag) const
    {
        if (m_foreign == 0)
            return Mode::Html;
        bool html = false, foreign = false;
        forCurrentCandidates([&](const Entry &e) {
            if (e.ns == Ns::Html) {
                html = true;
            } else if (e.ns == Ns::MathMl && e.tag == GUMBO_TAG_ANNOTATION_XML) {
                html = true;
                foreign = foreign || tag != GUMBO_TAG_SVG; // depends on its encoding attribute
            } else if (e.ns == Ns::MathMl && isForeignBoundary(e)) {
                (tag == GUMBO_TAG_MGLYPH || tag == GUMBO_TAG_MALIGNMARK ? foreign : html) = true;
            } else if (isForeignBoundary(e)) {
                html = true;
            } else {
                foreign = true;
            }
        });
        return html && foreign ? Mode::Unsure : foreign ? Mode::Foreign : Mode::Html;
    }

    // How gumbo treats an end tag or "<![CDATA[": by the namespace of its current node. A clone
    // of a formatting element (HTML) may stand above an integration point.
    Mode endMode() const
    {
        if (m_foreign == 0)
            return Mode::Html;
        bool html = false, foreign = false;
        forCurrentCandidates([&](const Entry &e) {
            if (e.ns == Ns::Html)
                html = true;
            else {
                foreign = true;
                if (isForeignBoundary(e) && m_reconstructable > 0)
                    html = true;
            }
        });
        return html && foreign ? Mode::Unsure : foreign ? Mode::Foreign : Mode::Html;
    }

    bool matches(const Entry &e, const Tag &tag) const
    {
        return e.tag == tag.tag && (tag.tag != GUMBO_TAG_UNKNOWN || e.name == tag.name);
    }

    // Gumbo's search from its current node down for an HTML element that `wanted` accepts,
    // stopped by one that `blocks` accepts. Returns the topmost match no blocker (flagged or not)
    // stands above, which gumbo closes or has closed and the scan may remove, or -1. Gumbo pops
    // what stands above the element it finds, so everything from the first unflagged match (or
    // the lowest match) upwards is flagged; past blockers too, as gumbo's own scope checks are
    // not always the textbook ones (its applet, marquee and object end tags see past each other).
    template <typename Wanted, typename Blocks> int searchAndFlag(Wanted &&wanted, Blocks &&blocks)
    {
        int removable = -1, from = -1;
        bool blocked = false;
        for (int i = size() - 1; i >= 0; --i) {
            const Entry &e = m_stack[std::size_t(i)];
            if (e.ns == Ns::Html && wanted(e)) {
                if (!blocked && removable < 0)
                    removable = i;
                from = i;
                if (!e.flagged)
                    break;
            } else if (blocks(e)) {
                blocked = true;
            }
        }
        if (from >= 0)
            flagFrom(from);
        return removable;
    }

    template <typename Wanted, typename Blocks> void closeOne(Wanted &&wanted, Blocks &&blocks)
    {
        const int i = searchAndFlag(wanted, blocks);
        if (i >= 0)
            remove(i);
    }

    // Gumbo may pop its current node when it is one `wanted` accepts.
    template <typename Wanted> void flagCurrent(Wanted &&wanted)
    {
        for (int i = size() - 1; i >= 0; --i) {
            const bool wasFlagged = m_stack[std::size_t(i)].flagged;
            if (m_stack[std::size_t(i)].ns == Ns::Html && wanted(m_stack[std::size_t(i)]))
                flag(i);
            if (!wasFlagged)
                return;
        }
    }

    // Gumbo pops its current node when it is one `wanted` accepts. Where gumbo may have
    // reconstructed formatting elements, one of those may be its current node instead.
    template <typename Wanted> void closeCurrent(Wanted &&wanted)
    {
        if (size() > 0 && m_stack.back().ns == Ns::Html && wanted(m_stack.back()) && m_reconstructable == 0)
            remove(size() - 1);
        else
            flagCurrent(wanted);
    }

    // "Generate implied end tags": gumbo pops dd, dt, li, optgroup, option, p, rb, rp, rt and rtc
    // from the top.
    void flagImpliedEnds()
    {
        for (int i = size() - 1; i >= 0; --i) {
            Entry &e = m_stack[std::size_t(i)];
            if (e.ns == Ns::Html && has(e.tag, ImpliedEnd))
                flag(i);
            else if (!e.flagged)
                return;
        }
    }

    static bool isTablePart(const Entry &e)
    {
        return e.ns == Ns::Html &&
               (has(e.tag, TablePart) || e.tag == GUMBO_TAG_TABLE || e.tag == GUMBO_TAG_TEMPLATE);
    }

    // Gumbo clears the stack back to a table, body or row context, or closes a cell, a row or a
    // caption: it pops what stands above its innermost table. With withTable, the table itself
    // may go too. Nothing when the scan holds no table part: then gumbo holds none either and
    // ignores the tag.
    void flagTableContext(bool withTable)
    {
        int lowest = -1;
        for (int i = size() - 1; i >= 0; --i) {
            const Entry &e = m_stack[std::size_t(i)];
            if (!isTablePart(e))
                continue;
            lowest = i;
            if (e.flagged)
                continue;
            const bool keeps = e.tag == GUMBO_TAG_TEMPLATE || (e.tag == GUMBO_TAG_TABLE && !withTable);
            flagFrom(keeps ? i + 1 : i);
            return;
        }
        if (lowest >= 0)
            flagFrom(lowest);
    }

    // The innermost table part gumbo certainly holds is a cell or a caption.
    bool inCell() const
    {
        for (int i = size() - 1; i >= 0; --i) {
            const Entry &e = m_stack[std::size_t(i)];
            if (isTablePart(e) && !e.flagged)
                return e.tag == GUMBO_TAG_TD || e.tag == GUMBO_TAG_TH || e.tag == GUMBO_TAG_CAPTION;
        }
        return false;
    }

    // Gumbo closes an open select: it pops above and including its select, whatever stands there.
    void flagSelect()
    {
        for (int i = size() - 1; i >= 0; --i) {
            if (isHtml(m_stack[std::size_t(i)], GUMBO_TAG_SELECT)) {
                flagFrom(i);
                if (!m_stack[std::size_t(i)].flagged)
                    return;
            }
        }
    }

    // Leaving foreign content: gumbo pops foreign elements until an HTML element or an
    // integration point is current.
    void popForeignRun()
    {
        while (size() > 0) {
            const Entry &e = m_stack.back();
            if (e.ns == Ns::Html || isForeignBoundary(e))
                return;
            remove(size() - 1);
        }
    }

    void flagForeignRun()
    {
        for (int i = size() - 1; i >= 0; --i) {
            const Entry &e = m_stack[std::size_t(i)];
            if (e.ns != Ns::Html && !isForeignBoundary(e))
                flag(i);
            else if (!e.flagged)
                return;
        }
    }

    // Whether the scan holds an HTML element of this tag (unknown ones all count as one tag).
    bool holds(GumboTag t) const { return m_htmlCount[t] > 0; }

    bool holdsHeading() const
    {
        return holds(GUMBO_TAG_H1) || holds(GUMBO_TAG_H2) || holds(GUMBO_TAG_H3) || holds(GUMBO_TAG_H4) ||
               holds(GUMBO_TAG_H5) || holds(GUMBO_TAG_H6);
    }

    void closeP()
    {
        if (!holds(GUMBO_TAG_P))
            return;
        closeOne([](const Entry &e) { return e.tag == GUMBO_TAG_P; },
                 [](const Entry &e) { return isScopeBoundary(e) || isHtml(e, GUMBO_TAG_BUTTON); });
    }

    // ---- tree construction, as far as the stack goes ----

    void handleStart(const Tag &tag)
    {
        chargeReconstruction();
        const Mode mode = startMode(tag.tag);
        if (mode == Mode::Unsure) {
            if (has(tag.tag, RawText)) {
                m_result.tangled = true;
                return;
            }
            // Whichever way gumbo goes, this can only count too much: push, close nothing.
            if (has(tag.tag, Breakout) || (tag.tag == GUMBO_TAG_FONT && tag.fontAttributes))
                flagForeignRun();
            push(tag, Ns::Html, /*flagged=*/true);
            return;
        }
        if (mode == Mode::Foreign) {
            if (!has(tag.tag, Breakout) && !(tag.tag == GUMBO_TAG_FONT && tag.fontAttributes)) {
                if (!tag.selfClosing)
                    push(tag, m_stack.back().ns);
                return;
            }
            popForeignRun();
        }
        htmlStart(tag);
        // Gumbo reconstructs after closing, too (a new a or nobr).
        chargeReconstruction();
    }

    // Tags gumbo may ignore where they stand (table parts outside a table, a second form, most
    // tags inside a select, after a frameset or in a template that took columns): such an entry
    // may stand for nothing.
    bool mayBeIgnored(GumboTag t) const
    {
        const bool kept = t == GUMBO_TAG_SCRIPT || t == GUMBO_TAG_TEMPLATE;
        return has(t, TablePart) || t == GUMBO_TAG_FORM || t == GUMBO_TAG_FRAMESET || m_frameset ||
               (m_templateColumns && m_templates > 0 && !kept) ||
               (m_selects > 0 && t != GUMBO_TAG_OPTION && t != GUMBO_TAG_OPTGROUP && !kept);
    }

    // A formatting element closed by the adoption agency (its own end tag, or a new a or nobr):
    // outright only when no special element stands above it; otherwise gumbo moves things about,
    // takes non-formatting elements off its stack and keeps as many formatting ones open.
    void closeFormatting(const Tag &tag)
    {
        const int i =
            searchAndFlag([&tag, this](const Entry &e) { return matches(e, tag); },
                          [](const Entry &e) { return isScopeBoundary(e) || isHtml(e, GUMBO_TAG_SELECT); });
        if (i < 0)
            return;
        for (int j = i + 1; j < size(); ++j) {
            if (isSpecial(m_stack[std::size_t(j)]))
                return;
        }
        remove(i);
    }

    void htmlStart(const Tag &tag)
    {
        const GumboTag t = tag.tag;
        if (t == GUMBO_TAG_HTML || t == GUMBO_TAG_BODY || t == GUMBO_TAG_HEAD)
            return; // merged into the ones gumbo already has, or ignored
        if (t == GUMBO_TAG_COL && m_templates > 0)
            m_templateColumns = true;
        if (has(t, RawText) && t != GUMBO_TAG_NOFRAMES &&
            (m_frameset || (m_templateColumns && m_templates > 0) ||
             (m_selects > 0 && t != GUMBO_TAG_SCRIPT && t != GUMBO_TAG_TEXTAREA))) {
            // Raw text in body, but an ignored tag (its contents then markup) inside a select,
            // after a frameset, or where a template holds columns.
            m_result.tangled = true;
            return;
        }
        if (t == GUMBO_TAG_FRAMESET) {
            m_frameset = true;
            flagFrom(0);
        }
        if (has(t, ClosesP))
            closeP();
        if (has(t, Heading))
            closeCurrent([](const Entry &e) { return has(e.tag, Heading); });
        if ((t == GUMBO_TAG_LI && holds(GUMBO_TAG_LI)) ||
            ((t == GUMBO_TAG_DD || t == GUMBO_TAG_DT) && (holds(GUMBO_TAG_DD) || holds(GUMBO_TAG_DT)))) {
            const bool li = t == GUMBO_TAG_LI;
            closeOne(
                [li](const Entry &e) {
                    return li ? e.tag == GUMBO_TAG_LI : (e.tag == GUMBO_TAG_DD || e.tag == GUMBO_TAG_DT);
                },
                [](const Entry &e) {
                    return isSpecial(e) && !(isHtml(e, GUMBO_TAG_ADDRESS) || isHtml(e, GUMBO_TAG_DIV) ||
                                             isHtml(e, GUMBO_TAG_P));
                });
        }
        if (t == GUMBO_TAG_OPTION || t == GUMBO_TAG_OPTGROUP)
            closeCurrent([](const Entry &e) { return e.tag == GUMBO_TAG_OPTION; });
        if (m_selects > 0 && (t == GUMBO_TAG_OPTGROUP || t == GUMBO_TAG_HR))
            flagCurrent(
                [](const Entry &e) { return e.tag == GUMBO_TAG_OPTION || e.tag == GUMBO_TAG_OPTGROUP; });
        if (t == GUMBO_TAG_BUTTON && holds(GUMBO_TAG_BUTTON))
            closeOne([](const Entry &e) { return e.tag == GUMBO_TAG_BUTTON; },
                     [](const Entry &e) { return isScopeBoundary(e); });
        if ((t == GUMBO_TAG_A || t == GUMBO_TAG_NOBR) && holds(t))
            closeFormatting(tag);
        if (t == GUMBO_TAG_RB || t == GUMBO_TAG_RTC || t == GUMBO_TAG_RT || t == GUMBO_TAG_RP)
            flagImpliedEnds();
        if (has(t, TablePart)) {
            flagTableContext(false);
            if (t == GUMBO_TAG_TD || t == GUMBO_TAG_TH || t == GUMBO_TAG_TR || t == GUMBO_TAG_TBODY ||
                t == GUMBO_TAG_THEAD || t == GUMBO_TAG_TFOOT) {
                closeCurrent([](const Entry &e) { return e.tag == GUMBO_TAG_TD || e.tag == GUMBO_TAG_TH; });
                if (t != GUMBO_TAG_TD && t != GUMBO_TAG_TH)
                    closeCurrent([](const Entry &e) { return e.tag == GUMBO_TAG_TR; });
            }
        }
        if (t == GUMBO_TAG_TABLE && !inCell())
            flagTableContext(true);
        if (m_selects > 0 && (t == GUMBO_TAG_SELECT || t == GUMBO_TAG_INPUT || t == GUMBO_TAG_KEYGEN ||
                              t == GUMBO_TAG_TEXTAREA))
            flagSelect();

        if (t == GUMBO_TAG_SVG || t == GUMBO_TAG_MATH) {
            if (!tag.selfClosing)
                push(tag, t == GUMBO_TAG_SVG ? Ns::Svg : Ns::MathMl, mayBeIgnored(t));
            return;
        }
        if (t == GUMBO_TAG_ISINDEX) // a form, a label and an input for a moment
            m_maxDepth = std::max(m_maxDepth, m_depth + 2);
        if (has(t, Void))
            return;
        push(tag, Ns::Html, mayBeIgnored(t));

        if (has(t, RawText)) {
            if (t == GUMBO_TAG_PLAINTEXT)
                m_p = m_end;
            else if (t == GUMBO_TAG_SCRIPT)
                skipScript();
            else
                skipRawText(gumbo_normalized_tagname(t));
        }
    }

    void handleEnd(const Tag &tag)
    {
        const Mode mode = endMode();
        if (mode == Mode::Unsure) {
            // Close nothing; flag what gumbo might pop.
            for (int i = 0; i < size(); ++i) {
                if (matches(m_stack[std::size_t(i)], tag)) {
                    flagFrom(i);
                    break;
                }
            }
            if (tag.tag == GUMBO_TAG_P || tag.tag == GUMBO_TAG_BR)
                flagForeignRun();
            return;
        }
        if (mode == Mode::Foreign && tag.tag != GUMBO_TAG_P && tag.tag != GUMBO_TAG_BR) {
            {
                // Gumbo walks down the foreign elements for one of the same name. (</p> and </br>
                // go to the HTML rules at once and leave the foreign elements open.)
                for (int i = size() - 1; i >= 0; --i) {
                    const Entry &e = m_stack[std::size_t(i)];
                    if (e.ns == Ns::Html)
                        break;
                    if (matches(e, tag)) {
                        bool certain = true;
                        for (int j = i; j < size(); ++j)
                            certain = certain && !m_stack[std::size_t(j)].flagged;
                        if (certain) {
                            while (size() > i)
                                remove(size() - 1);
                        } else {
                            flagFrom(i);
                        }
                        return;
                    }
                }
            }
        }
        htmlEnd(tag);
    }

    void htmlEnd(const Tag &tag)
    {
        const GumboTag t = tag.tag;
        const auto same = [&tag, this](const Entry &e) { return matches(e, tag); };
        const auto inSelect = [](const Entry &e) { return isHtml(e, GUMBO_TAG_SELECT); };
        if (t == GUMBO_TAG_HTML || t == GUMBO_TAG_BODY || t == GUMBO_TAG_BR)
            return;
        // Nothing of that name to close: gumbo finds nothing either (headings close each other;
        // an unknown end tag closes any unknown element, and those all count as one tag).
        if (has(t, Heading) ? !holdsHeading() : !holds(t))
            return;
        if (t == GUMBO_TAG_P) {
            closeOne(same, [&](const Entry &e) {
                return isScopeBoundary(e) || isHtml(e, GUMBO_TAG_BUTTON) || inSelect(e);
            });
        } else if (t == GUMBO_TAG_LI) {
            closeOne(same, [&](const Entry &e) {
                return isScopeBoundary(e) || isHtml(e, GUMBO_TAG_OL) || isHtml(e, GUMBO_TAG_UL) ||
                       inSelect(e);
            });
        } else if (has(t, Heading)) {
            closeOne([](const Entry &e) { return has(e.tag, Heading); },
                     [&](const Entry &e) { return isScopeBoundary(e) || inSelect(e); });
        } else if (t == GUMBO_TAG_TEMPLATE) {
            closeOne(same, [](const Entry &) { return false; });
        } else if (t == GUMBO_TAG_SELECT) {
            closeOne(same, [](const Entry &e) {
                return !(isHtml(e, GUMBO_TAG_OPTION) || isHtml(e, GUMBO_TAG_OPTGROUP));
            });
        } else if (t == GUMBO_TAG_OPTION || t == GUMBO_TAG_OPTGROUP) {
            closeOne(same, [&](const Entry &e) { return isSpecial(e); });
        } else if (has(t, TablePart) || t == GUMBO_TAG_TABLE) {
            flagTableContext(t == GUMBO_TAG_TABLE);
            closeOne(same, [&](const Entry &e) {
                return isHtml(e, GUMBO_TAG_HTML) || isHtml(e, GUMBO_TAG_TABLE) ||
                       isHtml(e, GUMBO_TAG_TEMPLATE) || inSelect(e);
            });
        } else if (t == GUMBO_TAG_FORM) {
            // Gumbo takes the form off its stack but leaves what stands above it open, inside the
            // form: it still counts until it is the current node.
            flagImpliedEnds();
            if (size() > 0 && isHtml(m_stack.back(), GUMBO_TAG_FORM) && m_reconstructable == 0)
                remove(size() - 1);
            else
                searchAndFlag(same, [&](const Entry &e) { return isScopeBoundary(e) || inSelect(e); });
        } else if (has(t, Formatting)) {
            closeFormatting(tag);
        } else if (t != GUMBO_TAG_UNKNOWN && has(t, Special)) {
            closeOne(same, [&](const Entry &e) { return isScopeBoundary(e) || inSelect(e); });
        } else {
            // Any other end tag: gumbo stops at the first special element. It tells elements it
            // does not know by their tag number alone, so an unknown end tag closes the topmost
            // unknown element, whatever its name.
            const auto unknown = [](const Entry &e) { return e.tag == GUMBO_TAG_UNKNOWN; };
            const auto blocks = [&](const Entry &e) { return isSpecial(e) || inSelect(e); };
            if (t == GUMBO_TAG_UNKNOWN)
                closeOne(unknown, blocks);
            else
                closeOne(same, blocks);
        }
    }

    const char *m_p;
    const char *m_end;
    const int m_depthLimit;
    const std::int64_t m_reconstructionLimit;
    std::vector<Entry> m_stack;
    int m_depth = 0;
    int m_maxDepth = 0;
    int m_foreign = 0;
    std::array<int, GUMBO_TAG_LAST + 1> m_htmlCount{};
    int m_selects = 0;
    int m_templates = 0;
    bool m_templateColumns = false; // a template took columns: gumbo may ignore most tags in it
    bool m_frameset = false;
    std::unordered_map<std::uint32_t, int> m_alike;
    std::int64_t m_reconstructable = 0;
    bool m_closedSomething = false;
    NestingScan m_result;
};

} // namespace

NestingScan scanNesting(const char *data, std::size_t size, int depthLimit, std::int64_t reconstructionLimit)
{
    return Scanner(data, size, depthLimit, reconstructionLimit).run();
}

} // namespace html::detail
