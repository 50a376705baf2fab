#pragma once

#include "core/error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>

namespace quillmend {

// The text form of the per-user settings: sections named by their full path
// ("Orvel-Tools\Quillmend\Settings"), one "key=value" line per setting. Keys and values
// escape backslash, line breaks, tabs and NUL, and keys also "=", so that any text comes
// back exactly as written. Names keep the spelling they were first written with but match
// without regard to case.
class SettingsFile
{
public:
    static constexpr QStringView Header = u"; Orvel-Tools settings, format 1";

    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        std::map<QString, Entry> entries; // by case-folded key
    };

    // A line that could not be read, as it stood in the file.
    struct BadLine
    {
        int number = 0; // from 1
        QString text;
        QString why;
        QByteArray bytes; // as in the file, also when it is not UTF-8
    };
    struct Lenient;

    // Fails on anything that is not this format: a missing header, text that is not UTF-8,
    // a line that is neither a section nor a setting, a bad escape.
    [[nodiscard]] static Result<SettingsFile> parse(const QByteArray &data);
    // Fails only when the whole file is not this format (no header); a bad line (also one
    // that is not UTF-8)
    // is left out and listed, and so are the settings below a section line that cannot be
    // read, for it is unknown where they belong.
    [[nodiscard]] static Result<Lenient> parseKeepingGoodLines(const QByteArray &data);
    [[nodiscard]] QByteArray serialize() const;

    [[nodiscard]] const QString *value(const QString &sectionPath, const QString &key) const;
    void setValue(const QString &sectionPath, const QString &key, const QString &value);
    // False when there was no such value. A section left empty goes too.
    bool removeValue(const QString &sectionPath, const QString &key);

    [[nodiscard]] const std::map<QString, Section> &sections() const { return mSections; }

    // A section path joins the application name and the section: the add-in's own
    // application "Orvel-Tools\Quillmend" sits one level below the shared "Orvel-Tools".
    [[nodiscard]] static QString sectionPath(const QString &application, const QString &section);
    // Section names cannot hold line breaks or "]", because they are written unescaped.
    [[nodiscard]] static bool isValidSectionPath(const QString &sectionPath);

private:
    std::map<QString, Section> mSections; // by case-folded path
};

struct SettingsFile::Lenient
{
    SettingsFile file;
    QList<BadLine> badLines;
};

} // namespace quillmend
