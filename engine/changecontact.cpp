#include "engine/changecontact.h"

#include "core/dialogservice.h"
#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/hostcontext.h"
#include "core/language.h"
#include "core/reportfile.h"
#include "core/runstate.h"
#include "core/settings.h"
#include "engine/calendarcleanup.h"
#include "engine/changeblock.h"
#include "engine/changeblocksink.h"
#include "engine/displayas.h"
#include "engine/emailview.h"
#include "engine/fileas.h"
#include "engine/nameorder.h"
#include "engine/namesplitting.h"
#include "engine/normalisednameset.h"
#include "engine/salutation.h"
#include "engine/spacetrim.h"
#include "engine/usertemplate.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// The settings a contact change reads at its start.
struct PipelineSettings
{
    bool preview = true;
    bool assignNames = false;
    bool addTitle = false;
    bool nameSequence = false;
    bool fileAs = true;
    bool displayAs = true;
    bool allEMails = false;
    NameOrder order = NameOrder::LastFirst;

    static PipelineSettings read(bool autoMode, const QString &language)
    {
        PipelineSettings s;
        s.preview = !autoMode && GetBoolSetting(Key::Preview);
        s.assignNames = GetBoolSetting(Key::CheckBoxAssignNames);
        s.addTitle = GetBoolSetting(Key::CheckBoxAddTitle);
        s.nameSequence = GetBoolSetting(Key::CheckBoxNameSequence);
        s.fileAs = GetBoolSetting(Key::CheckBoxFileAs);
        s.displayAs = GetBoolSetting(Key::CheckBoxDisplayAs);
        s.allEMails = GetBoolSetting(Key::CheckBoxAllEMails);
        s.order = nameOrderFromLabel(GetSetting(isGerman(language) ? Key::ComboBoxSequenceGerman
                                                                   : Key::ComboBoxSequenceEnglish));
        return s;
    }
};

FileAsSettings fileAsSettings()
{
    return {GetBoolSetting(Key::CheckBoxMiddleAndSuffix), GetBoolSetting(Key::CheckBoxTitleFileAs),
            GetBoolSetting(Key::CheckBoxCommaFileAs)};
}

DisplayAsSettings displayAsSettings(bool allEMails)
{
    DisplayAsSettings s;
    s.middleAndSuffix = GetBoolSetting(Key::CheckBoxMiddleAndSuffix);
    s.titleDisplayAs = GetBoolSetting(Key::CheckBoxTitleDisplayAs);
    s.commaDisplayAs = GetBoolSetting(Key::CheckBoxCommaDisplayAs);
    s.nameOnly = GetBoolSetting(Key::NameOnly);
    s.emailAddressOnly = GetBoolSetting(Key::EmailAddressOnly);
    s.company = GetBoolSetting(Key::CheckBoxCompany);
    s.allEMails = allEMails;
    return s;
}

QString text(const Result<QString> &value)
{
    return value.valueOr(QString());
}

// The full name the host composes from the name parts, on a contact it never saves.
QString composedFullName(const QString &title, const NormalisedNameSet &names)
{
    const auto application = HostContext::application();
    if (!application)
        return {};
    const auto created = application->CreateItem(host::ItemType::Contact);
    if (!created)
        return {};
    const auto temporary = std::dynamic_pointer_cast<host::ContactItem>(created.value());
    if (!temporary)
        return {};
    ignoreFailure(temporary->setTitle(title));
    ignoreFailure(temporary->setFirstName(names.FirstName));
    ignoreFailure(temporary->setMiddleName(names.MiddleName));
    ignoreFailure(temporary->setLastName(names.LastName));
    ignoreFailure(temporary->setSuffix(names.Suffix));
    return trimSpaces(text(temporary->FullName()));
}

QString folderNameOf(const host::ContactItem &contact)
{
    const auto parent = contact.Parent();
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
    QList<std::pair<QString, QVariant>> writes{{u"FullName"_s, QString()}};
    for (QStringView part : parts) {
        const Result<QVariant> value = contact.property(part.toString());
        if (!value)
            return value.error();
        writes.append({part.toString(), value->toString()});
    }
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
    default:
        return contact.setEmail3DisplayName(value);
    }
}

MessageAnswer confirm(const ChangeBlock &block, const QString &language)
{
    MessageRequest request;
    request.text = composeChangeBlock(block, BlockLayout::Dialog, language,
                                      SharedState::run().bytSeparatorWidth) +
                   u"\r\n\r\n"_s +
                   byLanguage(language, u"Änderungen speichern?"_s, u"Save changes?"_s);
    request.icon = MessageIcon::Question;
    request.buttons = MessageButtons::YesNoCancel;
    request.defaultButton = 2;
    return Dialogs::service().messageBox(request);
}

// The planned changes on the contact in memory, in their fixed order; the first write that
// fails ends them, so that a half-written change is never saved.
Status writeChanges(host::ContactItem &contact, const ChangeBlock &block,
                    const FileAsComposition &fileAs, const QString &storedFileAs, bool allEMails)
{
    if (block.titleAdded) {
        if (Status written = contact.setTitle(block.newTitle); !written)
            return written;
    }
    if (block.namesAssigned) {
        if (Status written = contact.setFirstName(QString(block.newFirstName).remove(u','));
            !written)
            return written;
        if (Status written = contact.setLastName(QString(block.newLastName).remove(u',')); !written)
            return written;
    }
    if (block.fullNameChanged) {
        if (Status written = recomposeFullName(contact); !written)
            return written;
        if (!block.fileAsChanged) {
            if (Status written = contact.setFileAs(storedFileAs); !written)
                return written;
        }
    }
    if (block.fileAsChanged) {
        if (Status written = contact.setFileAs(fileAs.written); !written)
            return written;
    }
    for (int index = 0; index < 3; ++index) {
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
Status removeCalendarEntries(const host::ContactItem &contact)
{
    const auto application = HostContext::application();
    if (!application)
        return {};
    const QString first = text(contact.FirstName());
    const QString last = text(contact.LastName());
    const QString suffix = text(contact.Suffix());
    if (Status removed = RemoveBirthDay(*application, contact.Birthday().valueOr(QDateTime()),
                                        first, last, suffix);
        !removed)
        return removed;
    return RemoveAnniversary(*application, contact.Anniversary().valueOr(QDateTime()), first, last,
                             suffix);
}

// Ends the run on a write that failed, naming the contact, its store and the host's error.
ContactChange stopOn(const Error &error, const QString &what, const host::ContactItem &contact,
                     const QString &storeName)
{
    SharedState::run().blnStop = true;
    return Error{error.number, u"The contact \"%1\" in the store \"%2\" %3: %4"_s.arg(
                                   text(contact.Subject()), storeName, what, error.description)};
}

} // namespace

ContactChange ChangeContact(const host::ContactItemPtr &objContact, const QString &strStoreName,
                            bool blnAutoMode)
{
    ReportChangeWriter report(SharedState::report(), HostContext::language());
    return ChangeContact(objContact, strStoreName, blnAutoMode, report);
}

ContactChange ChangeContact(const host::ContactItemPtr &objContact, const QString &strStoreName,
                            bool blnAutoMode, ChangeBlockSink &preview)
{
    if (!objContact)
        return true;
    host::ContactItem &contact = *objContact;
    RunState &run = SharedState::run();
    const QString language = HostContext::language();
    const QString hostVersion = HostContext::hostVersion();

    SharedState::dialog().answer.clear();
    // One consistent reading of the settings for the whole contact; the question dialogs
    // write theirs through the same store, which updates the reading.
    const SettingsSnapshot snapshot;
    const PipelineSettings settings = PipelineSettings::read(blnAutoMode, language);
    NormalisedNameSet names = NormalisedNameSet::read(contact);

    ChangeBlock block;
    block.allEmails = settings.allEMails;
    block.oldFirstName = names.FirstName;
    block.oldLastName = names.LastName;

    // Name assignment.
    if (settings.assignNames && names.LastName != names.FirstName) {
        const NameAssignment assignment =
            AssignNames(objContact, names.Title, names.FirstName, names.LastName,
                        FieldDeclarations::stored(language));
        if (assignment.outcome == NameAssignment::Outcome::EndContact) {
            run.blnStop = true;
            return false;
        }
        if (assignment.namesChanged) {
            block.namesAssigned = true;
            block.newFirstName = assignment.firstName;
            block.newLastName = assignment.lastName;
            names.FirstName = assignment.firstName;
            names.LastName = assignment.lastName;
        }
    }

    // Salutation.
    if (names.Title.isEmpty() && settings.addTitle) {
        const SalutationResult salutation = AddSalutation(
            objContact, names.FirstName, names.MiddleName, names.LastName, names.CompanyName);
        if (salutation.cancelled)
            return false;
        block.titleAdded = salutation.added;
        block.newTitle = salutation.title;
    }

    // Full name, composed by the host on a contact that is never saved.
    QString storedFileAs = trimSpaces(text(contact.FileAs()));
    if (settings.nameSequence) {
        block.oldFullName = trimSpaces(text(contact.FullName()));
        block.newFullName =
            composedFullName(block.titleAdded ? block.newTitle : names.Title, names);
        block.fullNameChanged =
            !block.newFullName.isEmpty() && block.newFullName != block.oldFullName;
    }

    const NameParts parts{names.FirstName,   names.MiddleName, names.LastName, names.Suffix,
                          names.CompanyName, names.Title,      block.newTitle};

    // File as.
    block.currentFileAs = text(contact.FileAs());
    block.oldFileAs = block.currentFileAs;
    FileAsComposition fileAs;
    if (settings.fileAs) {
        const QString userFormat =
            settings.order == NameOrder::User ? GetUserFormat(objContact, language) : QString();
        fileAs = ComposeFileAs(settings.order, parts, userFormat, trimSpaces(block.oldFileAs),
                               fileAsSettings());
        block.fileAsChanged = fileAs.changed;
        block.newFileAs = fileAs.text;
        block.writtenFileAs = fileAs.written;
    }

    // Display as; hosts of version 9 keep their display names.
    if (settings.displayAs && !hostVersion.startsWith(u'9')) {
        const EmailView view = EmailView::read(objContact);
        const DisplayNames oldNames{view.Email1DisplayName, view.Email2DisplayName,
                                    view.Email3DisplayName};
        const EmailAddresses addresses{view.Email1Address, view.Email2Address, view.Email3Address};
        const DisplayNames newNames = ComposeDisplayNames(settings.order, parts, addresses,
                                                          displayAsSettings(settings.allEMails));
        block.displayAsChanged = ChangedDisplayNames(newNames, oldNames, settings.allEMails);
        block.oldDisplayAs = oldNames;
        block.newDisplayAs = newNames;
    }

    if (!block.hasChanges())
        return true;
    block.entryId = text(contact.EntryID());
    block.storeName = strStoreName;
    block.folderName = folderNameOf(contact);

    if (settings.preview) {
        if (Status written = preview.add(block); !written)
            return stopOn(written.error(), u"could not be written to the preview report"_s, contact,
                          strStoreName);
        ++run.lngChanged;
        return true;
    }

    if (Status written = writeChanges(contact, block, fileAs, storedFileAs, settings.allEMails);
        !written)
        return stopOn(written.error(), u"could not be changed"_s, contact, strStoreName);

    if (!blnAutoMode && GetBoolSetting(Key::CheckBoxConfirm)) {
        const MessageAnswer answer = confirm(block, language);
        if (answer == MessageAnswer::Cancel) {
            run.blnStop = true;
            return false;
        }
        if (answer == MessageAnswer::No)
            return true;
    }

    if (block.namesAssigned && hostVersion.startsWith(u"11")) {
        if (Status removed = removeCalendarEntries(contact); !removed)
            return stopOn(removed.error(), u"kept the calendar entries of its old name"_s, contact,
                          strStoreName);
    }

    if (Status saved = contact.Save(); !saved)
        return stopOn(saved.error(), u"could not be saved"_s, contact, strStoreName);
    ++run.lngChanged;
    return true;
}

} // namespace quillmend
