#pragma once

#include "engine/compositionrules.h"
#include "engine/nameorder.h"

#include <QString>

namespace quillmend {

// Settings that the File as rules read ("Settings" section).
struct FileAsSettings
{
    bool middleAndSuffix = true; // CheckBoxMiddleAndSuffix
    bool titleFileAs = false;    // CheckBoxTitleFileAs
    bool commaFileAs = true;     // CheckBoxCommaFileAs
};

// A File as of a company order keeps its second part on a second line, between "{{" and
// "}}", until it is written; the markers let the change test and the report show it on one
// line as "first part (second part)".

// The File as of an order, before clean-up, prefix and comma rule. The user order is not
// composed here: its text comes from the user template.
[[nodiscard]] QString GetFileAs(NameOrder order, const QString &first, const QString &last,
                                const QString &company);

[[nodiscard]] QString CleanFileAs(const QString &text);

// A composed File as on one line: markers become parentheses, the line break a space.
[[nodiscard]] QString FileAsOneLine(const QString &composed);

// Whether the new File as differs from the stored one; an empty new text never does.
[[nodiscard]] bool IsFileAsChanged(NameOrder order, const QString &newText,
                                   const QString &oldFileAs);

// The text written to the contact: a two-line File as loses its markers.
[[nodiscard]] QString FileAsWrittenForm(const QString &composed);

struct FileAsComposition
{
    QString text;    // composed, cleaned, with prefix and comma rule; markers kept
    QString oneLine; // as the change report shows it
    QString written; // as it is written to the contact
    bool changed = false;
};

// The whole File as of one contact. `userFormat` is the user template's text for the
// contact and serves the user order only. It changes when the one-line forms differ and the
// written text, trimmed, is not the stored one.
[[nodiscard]] FileAsComposition ComposeFileAs(NameOrder order, const NameParts &parts,
                                              const QString &userFormat, const QString &oldFileAs,
                                              const FileAsSettings &settings);

} // namespace quillmend
