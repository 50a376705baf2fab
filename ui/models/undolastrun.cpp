/*
 * Offers and carries out the undo of the last run through two hooks: lastRun gives the summary of
 * the run that can be undone, and undo performs it by the run's id. undo asks for confirmation,
 * calls the hook and reports what was restored, what was kept and whether it stopped, all in
 * message boxes from the dialog service. It returns an outcome the caller can act on. Each text is
 * chosen by byLanguage from two variants.
 */
#include "ui/models/undolastrun.h"

#include "core/dialogservice.h"
#include "core/language.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

MessageAnswer show(const QString &text, MessageIcon icon, MessageButtons buttons, int defaultButton)
{
    MessageRequest request;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.title = u"Quillmend"_s;
    return Dialogs::service().messageBox(request);
}

} // namespace

bool UndoLastRun::isOffered() const
{
    // Both hooks must be set and a last run must exist; the lastRun hook is called on every check.
    return mHooks.lastRun && mHooks.undo && mHooks.lastRun().has_value();
}

QString UndoLastRun::question(const LastRunSummary &run, const QString &language)
{
    // The start time is shown in local time, down to the minute.
    const QString when = run.started.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
    return byLanguage(language,
                      u"Soll der Lauf %1 vom %2, der %3 Kontakte geändert hat, rückgängig "
                      u"gemacht werden?\r\n\r\nKontakte, die seither erneut geändert wurden, "
                      u"bleiben, wie sie sind."_s,
                      u"Undo run %1 of %2, which changed %3 contacts?\r\n\r\nContacts changed "
                      u"again since then are kept as they are."_s)
        .arg(run.id)
        .arg(when)
        .arg(run.contacts);
}

QString UndoLastRun::report(const UndoSummary &undone, const QString &language)
{
    QString text =
        byLanguage(language, u"Wiederhergestellte Kontakte: %1"_s, u"Contacts restored: %1"_s)
            .arg(undone.restored);
    // The kept contacts are listed one per line, and only when some contact was changed again
    // after the run.
    if (!undone.kept.isEmpty())
        text += byLanguage(language, u"\r\n\r\nNach dem Lauf erneut geändert und beibehalten:"_s,
                           u"\r\n\r\nChanged again after the run and kept:"_s) +
                u"\r\n"_s + undone.kept.join(u"\r\n"_s);
    // A stop part-way is added after the count of restored contacts rather than replacing it.
    if (undone.failure)
        text += byLanguage(language, u"\r\n\r\nDas Rückgängigmachen wurde abgebrochen: "_s,
                           u"\r\n\r\nThe undo stopped: "_s) +
                *undone.failure;
    return text;
}

UndoLastRun::Outcome UndoLastRun::undo(const QString &language)
{
    const std::optional<LastRunSummary> run =
        mHooks.lastRun ? mHooks.lastRun() : std::optional<LastRunSummary>();
    // A missing undo hook is treated the same as having no run to undo.
    if (!run || !mHooks.undo) {
        (void)show(byLanguage(language,
                              u"Es gibt keinen Lauf, der rückgängig gemacht werden kann."_s,
                              u"There is no run to undo."_s),
                   MessageIcon::Information, MessageButtons::Ok, 1);
        return Outcome::NothingToUndo;
    }
    // Any answer other than Yes declines; the second button is passed as the default.
    if (show(question(*run, language), MessageIcon::Question, MessageButtons::YesNo, 2) !=
        MessageAnswer::Yes)
        return Outcome::Declined;
    const Result<UndoSummary> undone = mHooks.undo(run->id);
    // A hook error shows only its description, without a report of counts.
    if (!undone) {
        (void)show(undone.error().description, MessageIcon::Error, MessageButtons::Ok, 1);
        return Outcome::Failed;
    }
    (void)show(report(*undone, language),
               undone->failure ? MessageIcon::Error : MessageIcon::Information, MessageButtons::Ok,
               1);
    // A stopped undo shows an error icon and counts as Failed, even though its report may list
    // restored contacts.
    return undone->failure ? Outcome::Failed : Outcome::Undone;
}

} // namespace quillmend::ui
