#pragma once

#include "core/error.h"
#include "core/settingskeys.h"

#include <QStringList>

namespace quillmend::cli {

// What `settings set` knows of Quillmend's keys: which exist, and which values each takes.
// Applications other than Quillmend's own stay free-form, for the maker's other add-ins
// write keys this program does not know.

// The application name as the store spells it: "/" stands for "\".
[[nodiscard]] QString normalisedApplication(const QString &application);

// The table's entry for the key, when it has one.
[[nodiscard]] const SettingKey *findSettingKey(const QString &application, const QString &section,
                                               const QString &key);

// The values a key takes, when it has a fixed set (empty otherwise); Booleans give the
// locale's words.
[[nodiscard]] QStringList allowedValues(const SettingKey &key);

// The key's default as `settings get` reads it.
[[nodiscard]] QString defaultText(const SettingKey &key);

// The value to store for `value`, or why it cannot be stored: an unknown key of Quillmend's
// own application (naming the closest keys), or a value outside the key's form. Booleans
// are stored as the locale's word whichever accepted spelling was given.
[[nodiscard]] Result<QString> checkedSettingValue(const QString &application,
                                                  const QString &section, const QString &key,
                                                  const QString &value);

} // namespace quillmend::cli
