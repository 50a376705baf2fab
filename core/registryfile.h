#pragma once

#include "core/filestamp.h"
#include "core/registry.h"

#include <QHash>

namespace quillmend {

// Registry values kept in a text file in the form registry exports use:
//
//     [HKEY_LOCAL_MACHINE\SOFTWARE\Orvel-Tools\Quillmend\Settings]
//     "InstallPath"="/usr/share/quillmend"
//     "Runs"=dword:0000001f
//     "Blob"=hex:41,42,43
//     "Raw"=hex(1):48,00,69,00,00,00
//
// A quoted string is a string value ("\\" and "\"" escaped); dword: a 32-bit number;
// hex: a byte string; hex(1): a string as UTF-16 bytes; hex(4): a little-endian number;
// any other hex(n): a type the add-in does not read. Lines ending in "\" continue.
// The file is read again whenever it changes.
class RegistryFile final : public RegistrySource
{
public:
    // rootName is the first component of the file's key paths, e.g. "HKEY_LOCAL_MACHINE".
    RegistryFile(QString filePath, QString rootName);

    [[nodiscard]] Result<std::optional<RegistryValue>>
    read(const QString &keyPath, const QString &valueName) const override;

    using Values = QHash<QString, RegistryValue>; // by case-folded "key path\value name"
    [[nodiscard]] static Result<Values> parse(const QByteArray &data);

    // Where the install step writes the machine-wide values; $QUILLMEND_MACHINE_CONFIG
    // names another file.
    [[nodiscard]] static QString machineConfigPath();

private:
    QString mFilePath;
    QString mRootName;
    mutable Values mValues;
    mutable std::optional<FileStamp> mStamp;
    mutable bool mLoaded = false;
};

} // namespace quillmend
