#pragma once

#include "core/error.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace quillmend {

class ErrorReporter;

// The two roots that the add-in reads single values from: the machine-wide values that the
// install step writes, and the host's own per-user values (name-parser style, category
// master list), which the host profile holds.
enum class RegistryRoot
{
    LocalMachine,
    CurrentUser
};

// A typed value, in the terms of the registry files: a string, a byte string, a 32-bit
// number, or some other type the add-in does not read.
struct RegistryValue
{
    enum class Type
    {
        String,
        Binary,
        Number,
        Other
    };
    Type type = Type::Other;
    QString text;     // String
    QByteArray bytes; // Binary
    qint32 number = 0;

    friend bool operator==(const RegistryValue &, const RegistryValue &) = default;
};

// Where the values of one root come from. Key paths and value names match without regard
// to case. No value is not an error; a source that cannot be read is.
class RegistrySource
{
public:
    virtual ~RegistrySource() = default;
    [[nodiscard]] virtual Result<std::optional<RegistryValue>>
    read(const QString &keyPath, const QString &valueName) const = 0;
};

class Registry
{
public:
    // Replaces the source of a root for this process; null leaves the root empty.
    static void setSource(RegistryRoot root, std::shared_ptr<const RegistrySource> source);
    [[nodiscard]] static std::shared_ptr<const RegistrySource> source(RegistryRoot root);
};

// Reads one value as text: a string up to 254 characters, cut at its first NUL (a longer
// one reads as empty); a byte string as the text of its raw bytes; a number as its decimal
// text; anything else, or nothing there, as the empty text. A source that fails is
// reported as "basAPIRegistry.RegRead" and reads as empty.
[[nodiscard]] QString RegRead(RegistryRoot root, const QString &keyPath, const QString &valueName);
// The same from a source handed in; none reads as empty.
[[nodiscard]] QString RegRead(const RegistrySource *source, const QString &keyPath,
                              const QString &valueName, ErrorReporter &reporter);

} // namespace quillmend
