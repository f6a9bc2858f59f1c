#include "competition/PostRules.h"

#include "competition/CompetitionTexts.h"
#include "text/Numbers.h"
#include "text/TextRules.h"

namespace competition {

namespace {

const QChar kZeroWidthSpace(0x200B);

QString cleanedBodyText(const BodyContainer &body, bool removeBlanks)
{
    QString t = body.text;
    t.remove(kZeroWidthSpace);
    t.remove(QLatin1Char('\n'));
    if (removeBlanks)
        t.remove(QLatin1Char(' '));
    return text::trimWhiteSpace(t);
}

} // namespace

QString postDateRule(const html::HtmlDocument &page, PostDateKinds kindsTried)
{
    static const struct
    {
        const char *tag;
        const char *classText;
    } kinds[] = {{"p", "blog_date"}, {"p", "se_date"}, {"span", "se_publishDate pcol2"}};
    const int count = kindsTried == PostDateKinds::All ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        const auto &kind = kinds[i];
        const html::Element e = page.find(QLatin1String(kind.tag), QLatin1String(kind.classText));
        if (e)
            return text::trimWhiteSpace(e.text());
    }
    return texts::unreadable;
}

BodyContainer bodyContainerRule(const html::HtmlDocument &page)
{
    if (const html::Element e = page.find(QStringLiteral("div"), QStringLiteral("se-main-container")))
        return {BodyContainer::Kind::MainContainer, e, e.text()};
    if (const html::Element e = page.find(QStringLiteral("div"), QStringLiteral("post_ct")))
        return {BodyContainer::Kind::PostContent, e, e.text()};
    return {};
}

QString letterCountRule(const BodyContainer &body)
{
    if (body.kind == BodyContainer::Kind::None)
        return texts::unreadable;
    return QString::number(text::codePointLength(cleanedBodyText(body, true)));
}

QString keywordCountRule(const BodyContainer &body, const QString &keyword)
{
    if (body.kind == BodyContainer::Kind::None)
        return texts::unreadable;
    return QString::number(text::countOccurrences(cleanedBodyText(body, false), keyword));
}

QString imageCountRule(const BodyContainer &body)
{
    switch (body.kind) {
    case BodyContainer::Kind::MainContainer:
        return QString::number(
            body.element.findAll(QStringLiteral("img"), QStringLiteral("se-image-resource")).size());
    case BodyContainer::Kind::PostContent:
        return QString::number(body.element.findAll(QStringLiteral("span"), QStringLiteral("_img")).size());
    case BodyContainer::Kind::None:
        break;
    }
    return texts::unreadable;
}

QString videoCountRule(const html::HtmlDocument &page)
{
    return QString::number(page.findAll(QStringLiteral("div"), QStringLiteral("se-section-video")).size());
}

std::optional<QString> blogIdRule(const QString &canonicalUrl)
{
    QString rest = canonicalUrl;
    rest.remove(QStringLiteral("https://"));
    const QStringList pieces = rest.split(QLatin1Char('/'));
    if (pieces.size() < 2)
        return std::nullopt;
    return pieces.at(1);
}

std::optional<QString> visitorAverageRule(const html::HtmlDocument &counter)
{
    const QList<std::optional<QString>> entries = visitorEntriesRule(counter);
    if (entries.isEmpty())
        return texts::unreadable;
    std::int64_t sum = 0;
    for (const std::optional<QString> &cnt : entries) {
        if (!cnt)
            return std::nullopt;
        const std::optional<std::int64_t> n = text::readWholeNumber(*cnt);
        if (!n)
            return std::nullopt;
        sum = text::saturatingAdd(sum, *n);
    }
    return QString::number(text::floorDiv(sum, entries.size()));
}

QList<std::optional<QString>> visitorEntriesRule(const html::HtmlDocument &counter)
{
    QList<std::optional<QString>> entries;
    for (const html::Element &entry : counter.findAll(QStringLiteral("visitorcnt"))) {
        if (entry.hasAttribute(QStringLiteral("cnt")))
            entries.append(entry.attribute(QStringLiteral("cnt")));
        else
            entries.append(std::nullopt);
    }
    return entries;
}

} // namespace competition
