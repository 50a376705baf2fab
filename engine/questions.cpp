/*
 * Handles the questions about one contact. `Asking` forwards each question to its dialogs, or
 * answers "skip" when there are none, and gives the German name verdicts, or false without the
 * service. `ScriptedQuestions` records each question and replays prepared answers.
 * `describeContact` fills in what both questions show. The user-title helpers read and extend the
 * per-language list kept in the settings.
 */
#include "engine/questions.h"

#include "core/errorreporter.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/language.h"
#include "core/securesessionholder.h"
#include "core/settingsstore.h"
#include "engine/contactsummary.h"
#include "engine/germanfirstnames.h"
#include "engine/spacetrim.h"

using namespace Qt::StringLiterals;

namespace quillmend {

QString Asking::askName(const NameQuestion &question) const
{
    return dialogs ? dialogs->askName(question) : u"skip"_s;
}

QString Asking::askTitle(const TitleQuestion &question) const
{
    // Without dialogs the answer is the text "skip" rather than the empty text, so `ChooseTitle`
    // reads it as Skip, not None.
    return dialogs ? dialogs->askTitle(question) : u"skip"_s;
}

bool Asking::isGermanMan(const QString &name) const
{
    return germanNames && germanNames->isMan(name);
}

bool Asking::isGermanWoman(const QString &name) const
{
    return germanNames && germanNames->isWoman(name);
}

QString ScriptedQuestions::askName(const NameQuestion &question)
{
    // Kept as it was shown: the summary is made now, while the contact is as asked about.
    std::ignore = question.contactDetails.text();
    mNameQuestions.append(question);
    // Answers are used in order; once the list runs out, every later question gets "skip".
    return mNameAnswers.isEmpty() ? u"skip"_s : mNameAnswers.takeFirst();
}

QString ScriptedQuestions::askTitle(const TitleQuestion &question)
{
    // Reading the deferred text makes the summary now, and copies of the question share the text
    // that was made.
    std::ignore = question.contactDetails.text();
    mTitleQuestions.append(question);
    return mTitleAnswers.isEmpty() ? u"skip"_s : mTitleAnswers.takeFirst();
}

bool describeContact(const host::ContactItemPtr &contact, Procedure &proc, const Asking &asking,
                     QString &contactText, QString &folderPath, DeferredText &details)
{
    const host::ApplicationPtr &application = asking.application;
    const auto fileAs = contact->FileAs();
    // When a failed read does not end the procedure, `valueOr` gives an empty File as and the
    // item's subject is shown instead.
    if (proc.failsAndEnds(fileAs))
        return false;
    if (!trimSpaces(fileAs.valueOr(QString())).isEmpty()) {
        // The untrimmed File as is shown; trimming only decides whether it counts as blank.
        contactText = fileAs.value();
    } else {
        const auto subject = contact->Subject();
        if (proc.failsAndEnds(subject))
            return false;
        contactText = subject.valueOr(QString());
    }
    // A folder known to the caller saves looking up the parent. Without an application,
    // `folderPath` and `details` keep whatever the caller passed in.
    if (application && asking.folder) {
        folderPath = asking.folder->path;
    } else if (application) {
        const auto parent = contact->Parent();
        if (proc.failsAndEnds(parent))
            return false;
        // A contact without a parent leaves the path as it was.
        if (parent)
            folderPath =
                GetFolderPath(parent.value(), *application, asking.access.secureSession.get());
    }

    if (application) {
        // The lambda captures copies of what it needs, so the summary can be made after this
        // returns. An invalid `today` is replaced by the current date now, not when the summary is
        // made.
        details =
            DeferredText([contact, application, language = asking.language,
                          today = asking.today.isValid() ? asking.today : QDate::currentDate(),
                          access = asking.access, folder = asking.folder] {
                return GetContactDetails(contact, *application, language, today, access, folder);
            });
    }
    return true;
}

QStringList userTitles(const SettingsStore &settings, const QString &language)
{
    const QString stored =
        settings.text(isGerman(language) ? Key::UserTitlesGerman : Key::UserTitlesEnglish);
    // Splitting an empty text would give one empty entry, so an empty stored text gives no titles
    // instead.
    return stored.isEmpty() ? QStringList() : stored.split(u';');
}

void rememberUserTitle(SettingsStore &settings, const QString &language, const QString &title)
{
    QStringList titles = userTitles(settings, language);
    // The check is exact and case-sensitive, so "Dr." and "dr." would be kept as two entries.
    if (titles.contains(title))
        return;
    titles.append(title);
    // A failed write is dropped, and nothing tells the caller about it.
    ignoreFailure(settings.set(isGerman(language) ? Key::UserTitlesGerman : Key::UserTitlesEnglish,
                               titles.join(u';')));
}

} // namespace quillmend
