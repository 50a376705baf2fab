#pragma once

#include "core/host/hostfwd.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace quillmend {

class SettingsStore;

// A user template is text with field labels between percent signs ("%Vorname%
// %Nachname%"). Expanding it for a contact replaces each placeholder by the contact's value
// and then tidies what empty fields leave behind: empty brackets, doubled spaces, line breaks
// at the ends, and separators at the start and end of each line, so that "%Firma%,
// %Vorname% %Nachname%" without a company gives the name alone.
using FieldValue = std::function<QString(const QString &label)>;

// The template expanded with `valueOf` and tidied.
[[nodiscard]] QString ExpandUserFormat(const QString &format, const FieldValue &valueOf);

// Cut one result line back to its first and its last letter; empty and blank lines stay.
// Every letter counts, not only the German ones, so that "René" keeps its last letter also
// when the accent is a combining mark.
void LTrimString(QString &line);
void RTrimString(QString &line);

// The expanded template of "TextBoxFormat" for the contact.
[[nodiscard]] QString GetUserFormat(const host::ContactItemPtr &contact,
                                    const SettingsStore &settings, const QString &language);
// The same for a template text already read.
[[nodiscard]] QString GetUserFormat(const host::ContactItemPtr &contact, const QString &format,
                                    const QString &language);

// The value of one label for the contact: smart fields first, then the field table, then the
// user-defined property of that name; empty when there is none.
[[nodiscard]] QString GetContactValue(const host::ContactItemPtr &contact, const QString &label,
                                      const QString &language);

// The entry of the contact's property list with that name, without regard to case; null
// when there is none.
[[nodiscard]] std::shared_ptr<host::ItemProperty>
GetContactField(const host::ContactItemPtr &contact, const QString &propertyName);

// A property's value as a template shows it: trimmed text, dates as the locale's short date,
// gender and sensitivity as their words in the language text given.
[[nodiscard]] QString templateValueText(const QVariant &value, const QString &propertyName,
                                        const QString &language);

// Whether the Business Contact Manager's store is there (its "Business Contact Manager" top
// folder with a "Firmen" or "Accounts" folder); any failure reads as not installed.
[[nodiscard]] bool IsInstalledBCM(const host::Application &application);

// The field catalogue of the language for this host.
[[nodiscard]] QString GetFieldList(const host::Application &application, const QString &language);

} // namespace quillmend
