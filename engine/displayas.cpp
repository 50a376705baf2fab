/*
 * Composes the Display as names for a contact's up to three e-mail addresses.
 * DisplayAsSettings::mode picks between showing only addresses and showing a name composed from
 * the order and name parts, with or without the address after it. Each slot is then cleaned and
 * checked for an address, and ChangedDisplayNames marks the slots whose new name is not empty and
 * differs from the stored one.
 */
#include "engine/displayas.h"

#include "engine/spacetrim.h"
#include "engine/textreplace.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

QString nameModeDisplayName(const QString &base, const QString &address, bool appendAddress)
{
    // An address without '@' gets no display name at all.
    if (!address.contains(u'@'))
        return {};
    QString text = base;
    if (!text.isEmpty() && appendAddress)
        text = text + u" ("_s + address + u')';
    return CleanDisplayAs(text);
}

QString addressOnlyDisplayName(NameOrder order, const QString &address, const QString &company,
                               bool isCompany)
{
    // A display name without an address to show it for would only be noise on the contact.
    if (address.isEmpty())
        return {};
    // Only the company option with a company name can add the company; otherwise the address alone
    // is shown.
    if (!isCompany || company.isEmpty())
        return address;
    if (order == NameOrder::Company)
        return company;
    // With the company option and a company, an order that is neither the company order nor a
    // company order gives no display name.
    if (!isCompanyOrder(order))
        return {};
    if (isNamesFirstOrder(order))
        return address + u" ("_s + company + u')';
    return company + u" ("_s + address + u')';
}

} // namespace

DisplayAsMode DisplayAsSettings::mode() const
{
    // Address-only wins over name-only when both are stored.
    if (emailAddressOnly)
        return DisplayAsMode::AddressOnly;
    return nameOnly ? DisplayAsMode::NameOnly : DisplayAsMode::NameAndAddress;
}

QString GetDisplayAs(NameOrder order, const QString &first, const QString &last,
                     const QString &company, bool isCompany)
{
    // Without the company option only the order's first part is shown.
    if (!isCompany)
        return ComposeOrder(order, first, last, company,
                            [](const QString &a, const QString &) { return a; });
    // The company option joins the order's two parts as "a (b)" instead of keeping only the first.
    return ComposeOrder(order, first, last, company, [](const QString &a, const QString &b) {
        return QString(a + u" ("_s + b + u')');
    });
}

QString CleanDisplayAs(const QString &text)
{
    QString result = trimSpaces(text);
    replaceAll(result, u"  ", u" ");
    // Every parenthesis is removed, not just the outer pair: "(ACME)" becomes "ACME".
    if (result.startsWith(u'(')) {
        result.remove(u'(');
        result.remove(u')');
    }
    return result;
}

DisplayNames ComposeDisplayNames(NameOrder order, const NameParts &parts,
                                 const EmailAddresses &addresses, const DisplayAsSettings &settings)
{
    // Only the first address is composed unless all e-mails are treated; the other slots stay
    // empty.
    const int treated = settings.allEMails ? 3 : 1;
    DisplayNames result;
    const DisplayAsMode mode = settings.mode();

    if (mode == DisplayAsMode::AddressOnly) {
        for (int k = 0; k < treated; ++k)
            result[k] = addressOnlyDisplayName(order, trimSpaces(addresses[k]), parts.company,
                                               settings.company);
        return result;
    }

    const ComposedNames names = JoinMiddleAndSuffix(parts, settings.middleAndSuffix);
    QString base = GetDisplayAs(order, names.first, names.last, parts.company, settings.company);
    if (settings.titleDisplayAs)
        base = AddSalutationPrefix(base, parts.oldTitle, parts.newTitle);
    base = ApplyCommaRule(base, settings.commaDisplayAs);

    const bool withAddress = mode == DisplayAsMode::NameAndAddress;
    // With the company option, the first address is not appended; the other addresses still get it
    // in NameAndAddress mode.
    result[0] = nameModeDisplayName(base, addresses[0], withAddress && !settings.company);
    // A base of only spaces becomes empty here, so the second and third slots stay empty, while
    // the first slot still shows its address alone after cleaning.
    const QString otherBase = trimmedSpaces(base).isEmpty() ? QString() : base;
    for (int k = 1; k < treated; ++k)
        result[k] = nameModeDisplayName(otherBase, addresses[k], withAddress);
    return result;
}

std::array<bool, 3> ChangedDisplayNames(const DisplayNames &newNames, const DisplayNames &oldNames,
                                        bool allEMails)
{
    std::array<bool, 3> changed{};
    const int considered = allEMails ? 3 : 1;
    // An empty new name never counts as a change, and slots beyond those considered stay false.
    for (int k = 0; k < considered; ++k)
        changed[k] = !newNames[k].isEmpty() && newNames[k] != oldNames[k];
    return changed;
}

} // namespace quillmend
