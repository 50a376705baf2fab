#pragma once

#include <QList>
#include <QString>

#include <array>

namespace quillmend {

// The old and new values of one contact's changes. The preview report lists it for every
// contact a run would change, and the confirmation question of a real run shows it in a
// slightly different layout.
struct ChangeBlock
{
    QString entryId;
    QString storeName;
    QString folderName;
    QString currentFileAs;

    bool titleAdded = false;
    bool namesAssigned = false;
    bool fullNameChanged = false;
    bool fileAsChanged = false;
    std::array<bool, 3> displayAsChanged{};
    // Display as (2) and (3) count only when all three addresses are rewritten.
    bool allEmails = false;

    QString oldFirstName, oldLastName, oldFullName, oldFileAs;
    std::array<QString, 3> oldDisplayAs;
    QString newTitle, newFirstName, newLastName, newFullName, newFileAs;
    std::array<QString, 3> newDisplayAs;
    // File as as the contact receives it; `newFileAs` keeps the markers the report shows.
    QString writtenFileAs;
    // What a real run stores as it stands, where the report shows the value it decided on:
    // the full name the host composes from the parts as the run leaves them (the report's
    // new full name is composed from the working copies, whose runs of spaces are shortened),
    // and the stored File as that a new full name without a new File as writes back
    // trimmed.
    QString storedFullName;
    QString storedFileAs;
    // New names or a salutation without a new full name: the host composes the full name
    // from the parts all the same, and stores `storedFullName` over `oldFullName`.
    bool fullNameFollows = false;

    [[nodiscard]] bool countsDisplayAs(int index) const
    {
        return displayAsChanged[index] && (index == 0 || allEmails);
    }
    // A block is shown only when one of the counting flags is set.
    [[nodiscard]] bool hasChanges() const
    {
        return titleAdded || namesAssigned || fullNameChanged || fileAsChanged ||
               countsDisplayAs(0) || countsDisplayAs(1) || countsDisplayAs(2);
    }
};

// A first or last name as the contact receives it: commas mark a name part in the dialogs.
[[nodiscard]] inline QString writtenName(const QString &name)
{
    return QString(name).remove(u',');
}

// One field a real run writes: the host's property name, the value before and the value
// written.
struct FieldWrite
{
    QString field;
    QString oldValue;
    QString newValue;
};

// The fields a real run writes for the block, in the order in which it writes them, each
// with the value the run stores. Fields it only writes back unchanged (the name parts after
// a new full name) are left out.
[[nodiscard]] QList<FieldWrite> fieldWrites(const ChangeBlock &block);

enum class BlockLayout
{
    Report,
    Dialog
};

// The block's text, lines ended by CR LF, framed by separators of `separatorWidth` "-".
// Its last new entry has no line break of its own; the closing separator ends with one.
[[nodiscard]] QString composeChangeBlock(const ChangeBlock &block, BlockLayout layout,
                                         const QString &language, int separatorWidth);

} // namespace quillmend
