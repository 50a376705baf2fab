/*
 * Decides and applies the change of one contact. It reads the contact's fields and asks
 * decideContactChange() for a decision. A preview gets the block back. A real run writes the
 * fields in a fixed order, may ask for confirmation, removes calendar entries on hosts of version
 * 11, and saves. Write failures become ContactChange::failedWrite() results naming the contact's
 * subject and store. A save refused because the contact changed on its server leads to one more
 * decide-and-apply on the server's copy.
 */
#include "engine/changecontact.h"

#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/hosterror.h"
#include "core/language.h"
#include "engine/calendarcleanup.h"
#include "engine/changeblock.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// A read that fails yields the empty string, so a name or folder that cannot be read shows as
// empty instead of failing the change.
QString text(const Result<QString> &value)
{
    return value.valueOr(QString());
}

QString folderNameOf(const host::ContactItem &contact)
{
    const auto parent = contact.Parent();
    // An unreadable or null parent folder gives an empty folder name.
    if (!parent || !parent.value())
        return {};
    return text(parent.value()->Name());
}

// Clears the full name and sets the parts again, so that the host composes it anew. A part
// that cannot be read back is not written: its empty working value would erase it.
Status recomposeFullName(host::ContactItem &contact)
{
    static constexpr QStringView parts[] = {u"Title", u"FirstName", u"MiddleName", u"LastName",
                                            u"Suffix"};
    // The cleared FullName leads the list, so it is written before any part.
    QList<std::pair<QString, QVariant>> writes{{u"FullName"_s, QString()}};
    for (QStringView part : parts) {
        const Result<QVariant> value = contact.property(part.toString());
        // All five parts are read before anything is written: a part that cannot be read returns
        // its error with the contact untouched.
        if (!value)
            return value.error();
        writes.append({part.toString(), value->toString()});
    }
    // A failed write stops here with the earlier writes left on the contact in memory; the caller
    // then returns without saving.
    for (const auto &[name, value] : writes) {
        if (Status written = contact.setProperty(name, value); !written)
            return written;
    }
    return {};
}

Status setDisplayName(host::ContactItem &contact, int index, const QString &value)
{
    switch (index) {
    case 0:
        return contact.setEmail1DisplayName(value);
    case 1:
        return contact.setEmail2DisplayName(value);
    // Every index other than 0 and 1 goes to the third address.
    default:
        return contact.setEmail3DisplayName(value);
    }
}

MessageAnswer confirm(const ChangeBlock &block, const PipelineContext &context)
{
    const QString &language = context.decision.language;
    MessageRequest request;
    // The dialog shows the block in its dialog layout, an empty line, and then the question in the
    // run's language.
    request.text =
        composeChangeBlock(block, BlockLayout::Dialog, language, context.separatorWidth) +
        u"\r\n\r\n"_s + byLanguage(language, u"Änderungen speichern?"_s, u"Save changes?"_s);
    request.icon = MessageIcon::Question;
    request.buttons = MessageButtons::YesNoCancel;
    request.defaultButton = 2;
    return context.dialogs->messageBox(request);
}

// The planned changes on the contact in memory, in their fixed order; the first write that
// fails ends them, so that a half-written change is never saved.
Status writeChanges(host::ContactItem &contact, const ChangeBlock &block,
                    const QString &storedFileAs, bool allEMails)
{
    if (block.titleAdded) {
        if (Status written = contact.setTitle(block.newTitle); !written)
            return written;
    }
    if (block.namesAssigned) {
        if (Status written = contact.setFirstName(writtenName(block.newFirstName)); !written)
            return written;
        if (Status written = contact.setLastName(writtenName(block.newLastName)); !written)
            return written;
    }
    if (block.fullNameChanged) {
        if (Status written = recomposeFullName(contact); !written)
            return written;
        // After the full name is recomposed, the decision's stored File as is written back, unless
        // a new File as is about to be written anyway.
        if (!block.fileAsChanged) {
            if (Status written = contact.setFileAs(storedFileAs); !written)
                return written;
        }
    }
    if (block.fileAsChanged) {
        if (Status written = contact.setFileAs(block.writtenFileAs); !written)
            return written;
    }
    for (int index = 0; index < 3; ++index) {
        // The same rule as countsDisplayAs(), but taken from the settings' allEMails rather than
        // the block's allEmails.
        if (block.displayAsChanged[index] && (index == 0 || allEMails)) {
            if (Status written = setDisplayName(contact, index, block.newDisplayAs[index]);
                !written)
                return written;
        }
    }
    return {};
}

// The calendar entries of the old names go before the save: hosts of version 11 keep
// birthday and anniversary entries under the contact's name.
Status removeCalendarEntries(const host::ContactItem &contact,
                             const host::ApplicationPtr &application)
{
    // Without an application there is nothing to look up, and the removal counts as done.
    if (!application)
        return {};
    const QString first = text(contact.FirstName());
    const QString last = text(contact.LastName());
    const QString suffix = text(contact.Suffix());
    // A missing date is passed as a null QDateTime. When the birthday removal fails, the
    // anniversary is not tried.
    if (Status removed = RemoveBirthDay(*application, contact.Birthday().valueOr(QDateTime()),
                                        first, last, suffix);
        !removed)
        return removed;
    return RemoveAnniversary(*application, contact.Anniversary().valueOr(QDateTime()), first, last,
                             suffix);
}

} // namespace

ContactChange ContactChange::failedWrite(const Error &error, const QString &what,
                                         const QString &subject, const QString &storeName)
{
    // The host's error kind is kept. For example, the text "could not be saved" gives: The contact
    // "X" in the store "Y" could not be saved, followed by the host's description.
    return failed(Error{error.kind, u"The contact \"%1\" in the store \"%2\" %3: %4"_s.arg(
                                        subject, storeName, what, error.description)});
}

namespace {

// A write that failed; it ends the run.
ContactChange stopOn(const Error &error, const QString &what, const host::ContactItem &contact,
                     const QString &storeName)
{
    return ContactChange::failedWrite(error, what, text(contact.Subject()), storeName);
}

} // namespace

ContactChange applyContactChange(host::ContactItem &contact, const ContactDecision &decision,
                                 const ContactSettings &settings, const PipelineContext &context,
                                 const QString &storeName, bool autoMode)
{
    const ChangeBlock &block = decision.block;
    // The fields are written before the confirmation, so No and Cancel return without saving what
    // was written in memory.
    if (Status written = writeChanges(contact, block, decision.storedFileAs, settings.allEMails);
        !written)
        return stopOn(written.error(), u"could not be changed"_s, contact, storeName);

    // Automatic mode never asks, even when confirmation is configured.
    if (!autoMode && settings.confirm) {
        const MessageAnswer answer = confirm(block, context);
        if (answer == MessageAnswer::Cancel)
            return ChangeOutcome::Cancelled;
        if (answer == MessageAnswer::No)
            return ChangeOutcome::NotSaved;
    }

    // Calendar entries are removed only when names were assigned and the host version string
    // begins with "11".
    if (block.namesAssigned && context.decision.hostVersion.startsWith(u"11")) {
        if (Status removed = removeCalendarEntries(contact, context.decision.application); !removed)
            return stopOn(removed.error(), u"kept the calendar entries of its old name"_s, contact,
                          storeName);
    }

    if (Status saved = contact.Save(); !saved) {
        // Another client changed the contact on its server since it was read; that change
        // stays, and the contact now shows the server's copy.
        if (saved.error().kind == ErrorKind::ChangedElsewhere)
            return ChangeOutcome::ChangedElsewhere;
        // Deleted there: nothing is left to decide on; the store names it.
        if (saved.error().kind == ErrorKind::DeletedElsewhere)
            return ChangeOutcome::DeletedElsewhere;
        return stopOn(saved.error(), u"could not be saved"_s, contact, storeName);
    }
    return ChangeOutcome::Saved;
}

namespace {

// A null contact counts as unchanged without reading anything.
ContactChange decideAndApply(const host::ContactItemPtr &contact, const ContactPlace &place,
                             const ContactSettings &settings, const PipelineContext &context,
                             bool autoMode)
{
    if (!contact)
        return ChangeOutcome::Unchanged;

    ContactFields fields = ContactFields::read(contact, settings, context.decision.hostVersion,
                                               context.decision.asking.access.components);
    // A folder path known to the walk takes the place of the folder the fields were read with.
    if (!place.folderPath.isEmpty())
        fields.folder = KnownFolder{place.folderPath, place.folderName};
    ContactDecision decision = decideContactChange(fields, settings, context.decision, contact);
    switch (decision.outcome) {
    case DecisionOutcome::Cancel:
        return ChangeOutcome::Cancelled;
    case DecisionOutcome::NothingToChange:
        return ChangeOutcome::Unchanged;
    case DecisionOutcome::Change:
        break;
    }
    // Only a block that will be changed or previewed gets its entry ID, store and folder.
    decision.block.entryId = text(contact->EntryID());
    decision.block.storeName = place.storeName;
    decision.block.folderName = place.folderName;

    // A preview returns the block with nothing written to the contact.
    if (settings.preview && !autoMode)
        return ContactChange::toPreview(std::move(decision.block));
    return applyContactChange(*contact, decision, settings, context, place.storeName, autoMode);
}

} // namespace

ContactChange ChangeContact(const host::ContactItemPtr &contact, const ContactPlace &place,
                            const ContactSettings &settings, const PipelineContext &context,
                            bool autoMode)
{
    const ContactChange change = decideAndApply(contact, place, settings, context, autoMode);
    // Decided again on the server's copy, once; a contact that changes there once more
    // meanwhile is left for the next run.
    if (change.outcome() == ChangeOutcome::ChangedElsewhere)
        return decideAndApply(contact, place, settings, context, autoMode);
    return change;
}

ContactChange ChangeContact(const host::ContactItemPtr &contactItem,
                            const QString &contactStoreName, const ContactSettings &settings,
                            const PipelineContext &context, bool isAutomatic)
{
    // Checked before the folder is read from the contact. The empty folder path makes the
    // questions look the folder up from the contact.
    if (!contactItem)
        return ChangeOutcome::Unchanged;
    return ChangeContact(contactItem,
                         ContactPlace{contactStoreName, folderNameOf(*contactItem), {}}, settings,
                         context, isAutomatic);
}

} // namespace quillmend
