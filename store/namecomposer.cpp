/*
 * Turns the five parts of a person's name into one full name and back, in the profile's
 * name-parser style. compose drops blank parts and orders the rest by style. split first looks for
 * a comma form, then strips known titles from the front and known suffixes from the end, and gives
 * the remaining words to first, middle and last by style. Titles and suffixes are matched without
 * regard to case; particles must be lower case to join the last name.
 */
#include "store/namecomposer.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace quillmend::store {

namespace {

// Matched after lower-casing, so "DR." and "Dr" both count. "sr." is in both this list and the
// suffix list, so its place decides its role: leading, it is a title; ending, it is a suffix.
bool isTitle(const QString &word)
{
    static const QStringList titles = {
        u"mr"_s,   u"mr."_s,  u"mrs"_s,  u"mrs."_s,  u"ms"_s,    u"ms."_s,
        u"miss"_s, u"dr"_s,   u"dr."_s,  u"prof"_s,  u"prof."_s, u"sir"_s,
        u"herr"_s, u"frau"_s, u"mme"_s,  u"mme."_s,  u"mlle"_s,  u"mlle."_s,
        u"m."_s,   u"sr."_s,  u"sra."_s, u"srta."_s, u"rev."_s,  u"dipl.-ing."_s};
    return titles.contains(word.toLower());
}

bool isSuffix(const QString &word)
{
    static const QStringList suffixes = {u"jr"_s,    u"jr."_s, u"sr"_s,   u"sr."_s,  u"jun."_s,
                                         u"sen."_s,  u"ii"_s,  u"iii"_s,  u"iv"_s,   u"phd"_s,
                                         u"ph.d."_s, u"md"_s,  u"m.d."_s, u"esq."_s, u"mba"_s,
                                         u"b.a."_s,  u"m.a."_s};
    return suffixes.contains(word.toLower());
}

bool isParticle(const QString &word)
{
    static const QStringList particles = {u"van"_s, u"von"_s, u"de"_s,  u"der"_s, u"den"_s,
                                          u"da"_s,  u"di"_s,  u"del"_s, u"la"_s,  u"le"_s,
                                          u"du"_s,  u"zu"_s,  u"ter"_s, u"ten"_s, u"dos"_s};
    // Compared as written, so only a lower-case particle joins the last name. In "Anna Van Dijk"
    // the "Van" stays a middle name.
    return particles.contains(word);
}

QStringList wordsOf(const QString &text)
{
    static const QRegularExpression space(u"\\s+"_s);
    // Splitting on runs of white space and skipping empties means that leading, trailing or
    // doubled spaces make no empty words.
    return text.split(space, Qt::SkipEmptyParts);
}

// Leading titles, also the lower-case words with a full stop that qualify them ("Dr. med.").
QString takeTitle(QStringList &words)
{
    QStringList title;
    // Stops with one word left, so a name made only of a title keeps it as a word: "Dr." alone
    // becomes the first name, not the title.
    while (words.size() > 1) {
        const QString &word = words.first();
        // A qualifier counts only after a real title. "Dr. med. Karl Weber" has the title "Dr.
        // med.", but a leading "med." is no title.
        const bool qualifier = !title.isEmpty() && word.endsWith(u'.') && word.at(0).isLower();
        if (!isTitle(word) && !qualifier)
            break;
        title.append(words.takeFirst());
    }
    return title.join(u' ');
}

QString takeSuffix(QStringList &words)
{
    QStringList suffix;
    // Has the same one-word floor as takeTitle. Suffixes are taken from the end and prepended, so
    // "Smith Jr. PhD" keeps the order "Jr. PhD".
    while (words.size() > 1 && isSuffix(words.last()))
        suffix.prepend(words.takeLast());
    return suffix.join(u' ');
}

} // namespace

QString NameComposer::compose(const PersonName &name) const
{
    if (!name.hasName())
        return {};
    // Only "H" moves the last name forward; "E", "S" and any other style compose in the same
    // western order and differ only in how split fills the parts.
    const QStringList order =
        mStyle == u"H" ? QStringList{name.title, name.last, name.first, name.middle, name.suffix}
                       : QStringList{name.title, name.first, name.middle, name.last, name.suffix};
    QStringList parts;
    for (const QString &part : order) {
        // Each part is trimmed before joining, so padded or all-blank parts add no extra spaces.
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(u' ');
}

PersonName NameComposer::split(const QString &fullName) const
{
    PersonName name;
    QString text = fullName.trimmed();
    // A comma either sets off trailing suffixes, as in "John Smith, Jr.", which goes on as "John
    // Smith" with the suffix "Jr.", or marks the "Last, First Middle" form, which returns here in
    // every style.
    if (const qsizetype comma = text.indexOf(u','); comma >= 0) {
        QStringList after = wordsOf(text.mid(comma + 1));
        const bool onlySuffixes =
            !after.isEmpty() && std::all_of(after.cbegin(), after.cend(), isSuffix);
        if (onlySuffixes) {
            name.suffix = after.join(u' ');
            text = text.left(comma).trimmed();
        } else {
            QStringList before = wordsOf(text.left(comma));
            // If no title comes before the comma, one is looked for after it. "Müller, Dr. Hans
            // Peter" gives the title "Dr.", last "Müller", first "Hans" and middle "Peter".
            name.title = takeTitle(before);
            name.last = before.join(u' ');
            if (name.title.isEmpty())
                name.title = takeTitle(after);
            name.suffix = takeSuffix(after);
            if (!after.isEmpty())
                name.first = after.takeFirst();
            name.middle = after.join(u' ');
            return name;
        }
    }
    QStringList words = wordsOf(text);
    name.title = takeTitle(words);
    if (const QString suffix = takeSuffix(words); !suffix.isEmpty())
        name.suffix = name.suffix.isEmpty() ? suffix : suffix + u' ' + name.suffix;
    if (words.isEmpty())
        return name;
    // In "H" the first word is the last name, the second is the first name, and any others are
    // middle names.
    if (mStyle == u"H") {
        name.last = words.takeFirst();
        if (!words.isEmpty())
            name.first = words.takeFirst();
        name.middle = words.join(u' ');
        return name;
    }
    name.first = words.takeFirst();
    if (words.isEmpty())
        return name;
    // In "S", every word after the first name is part of the last name, so the middle name stays
    // empty.
    if (mStyle == u"S") {
        name.last = words.join(u' ');
        return name;
    }
    // The last word starts the last name, which grows leftwards over lower-case particles. In
    // "Ludwig van Beethoven" the words left are [van, Beethoven]; lastStart goes from 1 to 0,
    // giving the last name "van Beethoven" and no middle name.
    qsizetype lastStart = words.size() - 1;
    while (lastStart > 0 && isParticle(words.at(lastStart - 1)))
        --lastStart;
    name.last = words.mid(lastStart).join(u' ');
    name.middle = words.mid(0, lastStart).join(u' ');
    return name;
}

} // namespace quillmend::store
