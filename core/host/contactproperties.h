#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quillmend::host {

// The kind of value a built-in property holds.
enum class PropertyType
{
    Text,
    DateTime,
    Number,
    Boolean,
};

struct PropertyInfo
{
    QString name;
    PropertyType type = PropertyType::Text;
    // Composed by the host from other properties; writing it is still allowed where the
    // host allows it (see the item).
    bool composed = false;
};

// The built-in properties of a contact under the host's names, in the order in which the
// item's list of properties shows them.
[[nodiscard]] const QList<PropertyInfo> &contactProperties();
// The same for appointments, mails and distribution lists.
[[nodiscard]] const QList<PropertyInfo> &appointmentProperties();
[[nodiscard]] const QList<PropertyInfo> &mailProperties();
[[nodiscard]] const QList<PropertyInfo> &distributionListProperties();

// Looks a name up in a list without regard to case.
[[nodiscard]] std::optional<PropertyInfo> findProperty(const QList<PropertyInfo> &properties,
                                                       const QString &name);

// The value a date reads as when it is not set: the host's far-future "no date".
[[nodiscard]] QDateTime noDate();
[[nodiscard]] bool isNoDate(const QDateTime &value);

// The text of a date and time as the host's filters expect it: the short date of this
// system's locale, a space, the hour without a leading zero, a colon and two-digit minutes.
[[nodiscard]] QString filterDateTimeText(const QDateTime &value);

} // namespace quillmend::host
