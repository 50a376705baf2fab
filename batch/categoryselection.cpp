/*
 * Lets the user pick the filter's categories when the filter box gets checked.
 * CheckBoxCatFilter_Click picks a path by the host's version: a version starting with 9 gets the
 * add-in's chooser over the registry's category master list, or the default list when that is
 * blank; other versions get the host's category dialog on a temporary contact, which DestroyItem
 * then deletes through the secure session. Both paths store the chosen list with semicolons and
 * return whether the box ends checked, and the click stores that state too.
 */
#include "batch/categoryselection.h"

#include "batch/categoryfilter.h"
#include "core/addinsession.h"
#include "core/dialogservice.h"
#include "core/dialogstate.h"
#include "core/errorreporter.h"
#include "core/host/application.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/securesession.h"
#include "core/language.h"
#include "core/registry.h"
#include "core/securesessionholder.h"

using namespace Qt::StringLiterals;

namespace quillmend {

// isGerman picks the German list; every other language gets the English one, each split at
// semicolons.
QStringList defaultCategoryMasterList(const QString &language)
{
    if (isGerman(language))
        return u"Favoriten;Feiertag;Festtagsgrüße;Geschäftlich;Geschenke;Hauptkunde;Ideen;"
               "International;Konkurrenz;Persönlich;Schlüsselpersonen;Status;Strategien;"
               "Telefonanrufe;Verschiedenes;Wartet;Wichtige Kontakte;Zeit und Ausgaben;Ziele;"
               "Zulieferer"_s.split(u';');
    return u"Business;Competition;Favorites;Gifts;Goals/Objectives;Holiday;Holiday Cards;"
           "Hot Contacts;Ideas;International;Key Customer;Miscellaneous;Personal;Phone Calls;"
           "Status;Strategies;Suppliers;Time&Expenses;VIP;Waiting"_s.split(u';');
}

bool DestroyItem(const host::ItemPtr &item, const host::SecureSession *secure)
{
    if (!item)
        return false;
    // An item never saved has no entry id, so it is saved first, with a placeholder subject if it
    // has none, to be found and deleted.
    if (item->EntryID().valueOr(QString()).isEmpty()) {
        if (item->Subject().valueOr(QString()).isEmpty())
            ignoreFailure(item->setSubject(u"~Tmp"_s));
        // An item the store refuses to save leaves nothing behind to delete.
        if (!item->Save())
            return true;
    }
    const QString entryId = item->EntryID().valueOr(QString());
    const auto parent = item->Parent();
    const QString storeId =
        parent && parent.value() ? parent.value()->StoreID().valueOr(QString()) : QString();
    const host::ItemClass kind = item->Class();
    // Only mail and contact items are deleted; any other class counts as not gone.
    if (kind != host::ItemClass::Mail && kind != host::ItemClass::Contact)
        return false;
    if (!secure)
        return false;
    // The item is looked up again by entry and store id through the secure session and deleted
    // there; any failed step gives false.
    const auto message = secure->GetMessageFromID(entryId, storeId);
    return message && message.value() && message.value()->Delete().ok();
}

bool CheckBoxCatFilterAbove2000_Click(AddInSession &session, host::Application &application)
{
    Procedure proc(u"frmChange.CheckBoxCatFilterAbove2000_Click"_s, session.errorReporter());
    SettingsStore &settings = session.settings();
    const QString &language = session.language();
    const QString old = settings.text(Key::Categories);
    // For languages other than German the list is handed to the dialog with commas; it is stored
    // again with semicolons.
    const QString shown = isGerman(language) ? old : QString(old).replace(u';', u',');
    // The box's stored state, returned unchanged when anything fails before a list is kept.
    bool checked = settings.flag(Key::CheckBoxCatFilter);

    const auto created = application.CreateItem(host::ItemType::Contact);
    // If no item can be created, the procedure ends and there is nothing to delete.
    if (proc.failsAndEnds(created))
        return checked;
    // A created item that is not a contact skips the dialog but is still destroyed below.
    const auto contact = std::dynamic_pointer_cast<host::ContactItem>(created.value());
    if (contact) {
        ignoreFailure(contact->setSubject(u"~Temp"_s));
        ignoreFailure(contact->setCategories(shown));
        // The dialog works on a saved item; the contact is only a vehicle, so its second
        // save may fail without harm once the choice has been read from it.
        if (!proc.failsAndEnds(contact->Save()) &&
            !proc.failsAndEnds(contact->ShowCategoriesDialog())) {
            ignoreFailure(contact->Save());
            const QString chosen = contact->Categories().valueOr(QString());
            // Example: shown "A,B" and chosen "A,B" counts as kept without a write; chosen "A,C"
            // is stored as "A;C" and kept only if that write succeeds.
            const bool kept = chosen == shown ||
                              !proc.failsAndEnds(settings.set(Key::Categories,
                                                              QString(chosen).replace(u',', u';')));
            // Checked with a list, unchecked without one, whether it changed or not; a list
            // that could not be kept leaves the box as it was.
            if (kept)
                checked = !chosen.isEmpty();
        }
    }
    // The temporary contact goes whatever happened; one that stays is the user's to delete.
    if (!DestroyItem(created.value(), session.secureSession().get()))
        std::ignore = proc.endsOn(Error{
            ErrorKind::WriteFailed,
            byLanguage(language,
                       u"Der vorübergehende Kontakt \"~Temp\" konnte nicht gelöscht werden."_s,
                       u"The temporary contact \"~Temp\" could not be deleted."_s)});
    return checked;
}

bool CheckBoxCatFilter2000_Click(AddInSession &session)
{
    const QString &language = session.language();
    // The master list is read from the current user's registry under the version 9 key, with the
    // session's error reporter passed along.
    QString master = RegRead(session.registrySource(RegistryRoot::CurrentUser).get(),
                             u"Software\\Microsoft\\Office\\9.0\\Outlook\\Categories"_s,
                             u"MasterList"_s, session.errorReporter());
    // A blank master list falls back to the default list; otherwise one trailing semicolon is cut
    // and empty parts are skipped, e.g. "A;;B;" gives A and B.
    QStringList entries =
        master.trimmed().isEmpty() ? defaultCategoryMasterList(language) : QStringList();
    if (entries.isEmpty()) {
        if (master.endsWith(u';'))
            master.chop(1);
        entries = master.split(u';', Qt::SkipEmptyParts);
    }
    // Reached only when the registry text is not blank but holds no entry, e.g. ";;".
    if (entries.isEmpty()) {
        MessageRequest request;
        request.icon = MessageIcon::Error;
        request.text = byLanguage(
            language,
            u"Es wurden noch keine Kategorien verwendet.\r\nDas Lesen der Kategorieliste ist erst "
            "nach der 1. Verwendung möglich.\r\n\r\nBitte öffnen Sie ein Outlook-Element und "
            "bearbeiten Sie die Kategorieliste."_s,
            u"Still no categories were used.\r\nReading the category list is only after the 1. "
            "Use possible.\r\n\r\nPlease open an Outlook element and work on this the category "
            "list."_s);
        std::ignore = session.dialogs().messageBox(request);
        return false;
    }
    SettingsStore &settings = session.settings();
    const QString old = settings.text(Key::Categories);
    // The chooser gets the stored list and the entries sorted case-blind; an empty result stores
    // nothing.
    const auto chosen = session.dialogs().chooseCategories(old, SortArray(entries));
    if (chosen)
        ignoreFailure(settings.set(Key::Categories, *chosen));
    // Checked with a list, unchecked without one, whether it changed or not.
    return !settings.text(Key::Categories).isEmpty();
}

bool CheckBoxCatFilter_Click(AddInSession &session, bool checked, host::Application &application)
{
    // While the dialog state is loading, the click echoes the state as given and stores nothing.
    if (session.dialogState().loading)
        return checked;
    bool state = checked;
    if (checked) {
        // The guard keeps the dialog state loading while a chooser is open, so clicks arriving
        // meanwhile take the early return.
        const LoadingGuard quiet(session.dialogState());
        // A version text starting with 9 picks the registry list; any other, or an unreadable
        // version read as empty, picks the host's dialog.
        state = application.Version().valueOr(QString()).startsWith(u'9')
                    ? CheckBoxCatFilter2000_Click(session)
                    : CheckBoxCatFilterAbove2000_Click(session, application);
    }
    // An unchecked box skips the choice and stores false; a checked one stores what the chooser
    // settled.
    ignoreFailure(session.settings().set(Key::CheckBoxCatFilter, state));
    return state;
}

} // namespace quillmend
