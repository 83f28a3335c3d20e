#pragma once

#include <QString>
#include <QStringView>

namespace marvu {

// Pieces for writing patterns of the service (which follow ECMAScript) as QRegularExpression (PCRE2),
// whose \s, \S and case-insensitive matching differ.

// The members of ECMAScript's \s, to be put inside a bracket expression: "[" + it + "]" is \s,
// "[^" + it + "]" is \S.
QString ecmaWhiteSpaceMembers();

// `word` matched without regard to ASCII case only: "Tok" becomes "[Tt][Oo][Kk]". PCRE2's caseless
// mode would also let "ſ" match "s" and the Kelvin sign match "k"; ECMAScript's does not.
QString asciiCaseless(QStringView word);

}  // namespace marvu
