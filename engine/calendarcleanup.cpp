/*
 * Builds the lower-case subjects an entry of the contact may carry and a filter for entries
 * starting at the given date. It then walks from the host's session to the default calendar and
 * the entries on that date, and deletes the first entry whose subject is in the list. Every
 * missing or failed step before the deletion returns success with nothing done; only the status of
 * Delete is passed on.
 */
#include "engine/calendarcleanup.h"

#include "core/host/application.h"
#include "core/host/contactproperties.h"
#include "core/host/folder.h"
#include "core/host/item.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "engine/spacetrim.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

QString withoutCommas(QString text)
{
    // Removes every comma, so "müller, hans" becomes "müller hans".
    return text.remove(u',');
}

Status removeCalendarEntry(const host::Application &application, const QDateTime &date,
                           const QStringList &subjects)
{
    const Result<host::NamespacePtr> session = application.Session();
    // A missing or null session is treated as nothing to delete, not as a failure; each of the
    // following steps follows the same rule.
    if (!session || !*session)
        return {};
    const Result<host::FolderPtr> calendar =
        (*session)->GetDefaultFolder(host::DefaultFolder::Calendar);
    if (!calendar || !*calendar)
        return {};
    const Result<host::ItemsPtr> items = (*calendar)->Items();
    if (!items || !*items)
        return {};
    const Result<host::ItemsPtr> onThatDate = (*items)->Restrict(calendarEntryFilter(date));
    if (!onThatDate || !*onThatDate)
        return {};
    const Result<int> count = (*onThatDate)->Count();
    if (!count || *count == 0)
        return {};

    host::ItemPtr match;
    // The callback returns false as soon as an item has matched, which asks the walk to stop at
    // the first match; the walk's own status is dropped.
    std::ignore = host::forEachItem(**onThatDate, [&](const host::ItemPtr &item) {
        const Result<QString> subject = item->Subject();
        // The subject is lower-cased because every candidate in subjects is lower case. An item
        // whose subject cannot be read is skipped.
        if (subject && subjects.contains(subject->toLower()))
            match = item;
        return !match;
    });
    if (!match)
        return {};
    return match->Delete();
}

} // namespace

QString calendarEntryFilter(const QDateTime &date)
{
    return u"[Start] = \""_s + host::filterDateTimeText(date) + u'"';
}

QStringList calendarEntrySubjects(const QString &germanPhrase, const QString &englishPhrase,
                                  const QString &firstName, const QString &lastName,
                                  const QString &suffix)
{
    const QString first = trimSpaces(firstName);
    const QString last = trimSpaces(lastName + u' ' + suffix);
    QString n3 = last;
    QString n4 = last;
    // This tests lastName, not last, so a suffix alone with a first name is dropped: first "Hans",
    // last name "", suffix "Jr." gives "Hans" for both orders. With both names, "Hans" and
    // "Müller" give "Hans, Müller" and "Müller, Hans".
    if (!first.isEmpty() && !lastName.isEmpty()) {
        n3 = first + u", "_s + last;
        n4 = last + u", "_s + first;
    } else if (!first.isEmpty()) {
        n3 = n4 = first;
    }
    n3 = n3.toLower();
    n4 = n4.toLower();
    // For "hans, müller" and the German phrase this yields "geburtstag von hans, müller" and
    // "geburtstag von hans müller". When a name has no comma, the two variants are equal and the
    // list holds duplicates.
    return {germanPhrase + n3,  germanPhrase + withoutCommas(n3),
            germanPhrase + n4,  germanPhrase + withoutCommas(n4),
            n3 + englishPhrase, withoutCommas(n3) + englishPhrase,
            n4 + englishPhrase, withoutCommas(n4) + englishPhrase};
}

Status RemoveBirthDay(const host::Application &application, const QDateTime &birthday,
                      const QString &firstName, const QString &lastName, const QString &suffix)
{
    return removeCalendarEntry(
        application, birthday,
        calendarEntrySubjects(u"geburtstag von "_s, u"'s birthday"_s, firstName, lastName, suffix));
}

Status RemoveAnniversary(const host::Application &application, const QDateTime &anniversary,
                         const QString &firstName, const QString &lastName, const QString &suffix)
{
    return removeCalendarEntry(application, anniversary,
                               calendarEntrySubjects(u"jahrestag von "_s, u"'s anniversary"_s,
                                                     firstName, lastName, suffix));
}

} // namespace quillmend
