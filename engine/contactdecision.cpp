#include "engine/contactdecision.h"

#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "engine/fileas.h"
#include "engine/namesplitting.h"
#include "engine/salutation.h"
#include "engine/spacetrim.h"
#include "engine/usertemplate.h"

namespace quillmend {

namespace {

// The full name the host composes from the name parts, as on a contact it never saves.
QString composedFullName(const QString &title, const NormalisedNameSet &names,
                         const host::ApplicationPtr &application)
{
    if (!application)
        return {};
    return trimSpaces(application->composeFullName(
        {title, names.FirstName, names.MiddleName, names.LastName, names.Suffix}));
}

// The full name a run stores: the host composes it from the parts as they are stored once
// the run has written its salutation and names.
QString storedFullName(const host::FullNameParts &stored, const ChangeBlock &block,
                       const host::ApplicationPtr &application)
{
    if (!application)
        return {};
    host::FullNameParts parts = stored;
    if (block.titleAdded)
        parts.title = block.newTitle;
    if (block.namesAssigned) {
        parts.first = writtenName(block.newFirstName);
        parts.last = writtenName(block.newLastName);
    }
    return application->composeFullName(parts);
}

// The questions about this contact: they show the folder the caller knows, if any.
Asking askingAbout(const ContactFields &fields, const Asking &asking)
{
    Asking about = asking;
    about.folder = fields.folder;
    return about;
}

// Whether the names found are, as a run writes them, the names stored but for leading and
// trailing spaces. They count as no change: they are found from the stored names (a name
// with a no-break space or a run of spaces is not its own working copy), a write would store
// them once more, and every later pass would find them again, since its inputs are trimmed.
bool writesStoredNames(const NameAssignment &assignment, const host::FullNameParts &stored)
{
    return trimmedSpaces(writtenName(assignment.firstName)) == trimmedSpaces(stored.first) &&
           trimmedSpaces(writtenName(assignment.lastName)) == trimmedSpaces(stored.last);
}

FieldDeclarations declarationsOf(const ContactSettings &settings)
{
    return {settings.firstNameField, settings.lastNameField, settings.assignNames,
            settings.ignoreWithTitle, settings.askName};
}

} // namespace

bool composesDisplayNames(const ContactSettings &settings, const QString &hostVersion)
{
    return settings.displayAs && !hostVersion.startsWith(u'9');
}

ContactFields ContactFields::read(const host::ContactItemPtr &contact,
                                  const ContactSettings &settings, const QString &hostVersion,
                                  const ComponentRegistry *components)
{
    ContactFields fields;
    if (!contact)
        return fields;
    const host::ContactTexts texts = contact->texts();
    fields.names = NormalisedNameSet::of(texts);
    fields.storedNames = {texts.Title, texts.FirstName, texts.MiddleName, texts.LastName,
                          texts.Suffix};
    fields.fullName = trimSpaces(texts.FullName);
    fields.storedFullName = texts.FullName;
    fields.fileAs = texts.FileAs;
    // The view stores the contact through the secure wrapper; read before any question puts
    // a proposal on the contact, so that nothing the user did not accept is stored.
    if (composesDisplayNames(settings, hostVersion))
        fields.email = EmailView::read(contact, components);
    return fields;
}

ContactDecision decideContactChange(const ContactFields &fields, const ContactSettings &settings,
                                    const DecisionContext &context,
                                    const host::ContactItemPtr &contact)
{
    ContactDecision decision;
    ChangeBlock &block = decision.block;
    NormalisedNameSet names = fields.names;
    block.allEmails = settings.allEMails;
    block.oldFirstName = names.FirstName;
    block.oldLastName = names.LastName;

    // Name assignment.
    if (settings.assignNames && names.LastName != names.FirstName) {
        const NameAssignment assignment =
            AssignNames(contact, names.Title, names.FirstName, names.LastName,
                        declarationsOf(settings), askingAbout(fields, context.asking));
        if (assignment.outcome == NameAssignment::Outcome::EndContact) {
            decision.outcome = DecisionOutcome::Cancel;
            return decision;
        }
        if (assignment.namesChanged) {
            // The later stages go by the names found either way, as they always have.
            block.namesAssigned = !writesStoredNames(assignment, fields.storedNames);
            block.newFirstName = assignment.firstName;
            block.newLastName = assignment.lastName;
            names.FirstName = assignment.firstName;
            names.LastName = assignment.lastName;
        }
    }

    // Salutation.
    if (names.Title.isEmpty() && settings.addTitle) {
        const SalutationResult salutation = AddSalutation(
            contact, names.FirstName, names.MiddleName, names.LastName, names.CompanyName,
            settings.askTitle, askingAbout(fields, context.asking));
        if (salutation.cancelled) {
            decision.outcome = DecisionOutcome::Cancel;
            return decision;
        }
        block.titleAdded = salutation.added;
        block.newTitle = salutation.title;
    }

    // Full name, composed by the host on a contact that is never saved.
    decision.storedFileAs = trimSpaces(fields.fileAs);
    if (settings.nameSequence) {
        block.oldFullName = fields.fullName;
        block.newFullName = composedFullName(block.titleAdded ? block.newTitle : names.Title, names,
                                             context.application);
        block.storedFullName = storedFullName(fields.storedNames, block, context.application);
        // A run whose full name is the one stored already (the working copies shorten runs of
        // spaces that the host keeps) changes nothing, and would find the same on every run.
        block.fullNameChanged = !block.newFullName.isEmpty() &&
                                block.newFullName != block.oldFullName &&
                                trimmedSpaces(block.storedFullName) != fields.fullName;
        if (block.fullNameChanged)
            block.storedFileAs = decision.storedFileAs;
    }
    // Names or a salutation written make the host compose the full name again by itself.
    if (!block.fullNameChanged && (block.namesAssigned || block.titleAdded)) {
        const QString composed = storedFullName(fields.storedNames, block, context.application);
        if (!composed.isEmpty() && composed != fields.storedFullName) {
            block.fullNameFollows = true;
            block.oldFullName = fields.storedFullName;
            block.storedFullName = composed;
        }
    }

    const NameParts parts{names.FirstName,   names.MiddleName, names.LastName, names.Suffix,
                          names.CompanyName, names.Title,      block.newTitle};

    // File as.
    block.currentFileAs = fields.fileAs;
    block.oldFileAs = block.currentFileAs;
    if (settings.fileAs) {
        const QString userFormat =
            settings.order == NameOrder::User
                ? GetUserFormat(contact, settings.userFormat, context.language)
                : QString();
        const FileAsComposition fileAs = ComposeFileAs(settings.order, parts, userFormat,
                                                       decision.storedFileAs, settings.fileAsRules);
        block.fileAsChanged = fileAs.changed;
        block.newFileAs = fileAs.text;
        block.writtenFileAs = fileAs.written;
    }

    // Display as.
    if (composesDisplayNames(settings, context.hostVersion)) {
        const EmailView &view = fields.email;
        const DisplayNames oldNames{view.Email1DisplayName, view.Email2DisplayName,
                                    view.Email3DisplayName};
        const EmailAddresses addresses{view.Email1Address, view.Email2Address, view.Email3Address};
        const DisplayNames newNames =
            ComposeDisplayNames(settings.order, parts, addresses, settings.displayAsRules);
        block.displayAsChanged = ChangedDisplayNames(newNames, oldNames, settings.allEMails);
        block.oldDisplayAs = oldNames;
        block.newDisplayAs = newNames;
    }

    decision.outcome =
        block.hasChanges() ? DecisionOutcome::Change : DecisionOutcome::NothingToChange;
    return decision;
}

} // namespace quillmend
