/*
 * Builds the working copies of a contact's six name fields. `read` takes each property into host
 * texts, and `of` normalises them: the title with `normaliseTitle`, the other five with
 * `normaliseName`. Both normalisers run the same trim-then-collapse path.
 */
#include "engine/normalisednameset.h"

#include "core/host/contactitem.h"
#include "engine/spacetrim.h"
#include "engine/textreplace.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

QString collapseSpacePairs(QString value)
{
    return replaceAll(value, u"  ", u" ");
}

} // namespace

QString NormalisedNameSet::normaliseTitle(const QString &value)
{
    return collapseSpacePairs(trimSpaces(value));
}

QString NormalisedNameSet::normaliseName(const QString &value)
{
    QString result = trimSpaces(value);
    result.replace(QChar(0x00A0), u' ');
    return collapseSpacePairs(result);
}

NormalisedNameSet NormalisedNameSet::read(const host::ContactItem &contact)
{
    host::ContactTexts texts;
    // `valueOr({})` turns a failed read into an empty text, so `read` reports no error, and a
    // field that cannot be read looks the same as an empty one.
    texts.Title = contact.Title().valueOr({});
    texts.FirstName = contact.FirstName().valueOr({});
    texts.MiddleName = contact.MiddleName().valueOr({});
    texts.LastName = contact.LastName().valueOr({});
    texts.Suffix = contact.Suffix().valueOr({});
    texts.CompanyName = contact.CompanyName().valueOr({});
    return of(texts);
}

NormalisedNameSet NormalisedNameSet::of(const host::ContactTexts &texts)
{
    // Two sets built by `of` compare field by field through the defaulted `==`.
    NormalisedNameSet set;
    set.Title = normaliseTitle(texts.Title);
    set.FirstName = normaliseName(texts.FirstName);
    set.MiddleName = normaliseName(texts.MiddleName);
    set.LastName = normaliseName(texts.LastName);
    set.Suffix = normaliseName(texts.Suffix);
    set.CompanyName = normaliseName(texts.CompanyName);
    return set;
}

} // namespace quillmend
