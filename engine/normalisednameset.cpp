#include "engine/normalisednameset.h"

#include "core/host/contactitem.h"
#include "engine/spacetrim.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

QString collapseSpacePairs(QString value)
{
    return value.replace(u"  "_s, u" "_s);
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
    NormalisedNameSet set;
    set.Title = normaliseTitle(contact.Title().valueOr({}));
    set.FirstName = normaliseName(contact.FirstName().valueOr({}));
    set.MiddleName = normaliseName(contact.MiddleName().valueOr({}));
    set.LastName = normaliseName(contact.LastName().valueOr({}));
    set.Suffix = normaliseName(contact.Suffix().valueOr({}));
    set.CompanyName = normaliseName(contact.CompanyName().valueOr({}));
    return set;
}

} // namespace quillmend
