#pragma once

#include <QStringList>

namespace blogpost {

// The built-in forbidden-word list the own-post checker counts in a post.
// Texts may repeat; only the set of distinct texts matters to the checker.
// It holds the general words, a profanity and sexual-slang section taken from
// a public list (ForbiddenWordsProfanity.inc), and the closing suicide and
// poison words; the adult-site and adult-term sections are not included.
extern const QStringList forbiddenWords;

} // namespace blogpost
