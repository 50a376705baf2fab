#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace quillmend {

namespace host {
class Application;
}

// When a contact's names were reassigned, the host's recurring birthday and anniversary
// entries still carry the old name order in their subjects. These rules find the entry of
// one contact on its date in the default calendar, under either name order, in German
// ("Geburtstag von Müller, Hans") or English ("Hans Müller's Birthday") wording, and delete
// the first one found. An unreachable calendar or an unreadable entry deletes nothing and is
// no failure; a deletion the host refuses is, since the contact must not be saved under its
// new name while the old entry stays.

// The restriction that selects the calendar entries starting at the date.
[[nodiscard]] QString calendarEntryFilter(const QDateTime &date);

// The eight lower-case subjects an entry of the contact may carry, in the order they are
// tried: German phrase before the name, English phrase after it, each with both name orders
// with and without commas.
[[nodiscard]] QStringList calendarEntrySubjects(const QString &germanPhrase,
                                                const QString &englishPhrase,
                                                const QString &firstName, const QString &lastName,
                                                const QString &suffix);

[[nodiscard]] Status RemoveBirthDay(const host::Application &application, const QDateTime &birthday,
                                    const QString &firstName, const QString &lastName,
                                    const QString &suffix);
[[nodiscard]] Status RemoveAnniversary(const host::Application &application,
                                       const QDateTime &anniversary, const QString &firstName,
                                       const QString &lastName, const QString &suffix);

} // namespace quillmend
