#include "engine/salutation.h"

#include "core/errorreporter.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/hostcontext.h"
#include "core/language.h"
#include "core/runstate.h"
#include "core/securesessionholder.h"
#include "core/settings.h"
#include "engine/contactsummary.h"
#include "engine/firstnametable.h"
#include "engine/germanfirstnames.h"
#include "engine/questions.h"
#include "engine/spacetrim.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

// The words of one interface language.
struct TitleWords
{
    QString man, woman, family, company, neutralCaption;
};

TitleWords wordsFor(const QString &language)
{
    if (isGerman(language))
        return {u"Herr"_s, u"Frau"_s, u"Familie"_s, u"Firma"_s, u"Geschlechtsneutrale Anrede"_s};
    return {u"Mr."_s, u"Ms."_s, u"Family"_s, u"Company"_s, u"Neutral First Name"_s};
}

// A name of both US tables: asked about, or decided by the smaller rank (equal ranks give
// the woman).
QString neutralName(const QString &name, qint32 maleRank, const host::ContactItemPtr &contact,
                    const TitleWords &words, bool askTitle)
{
    qint32 femaleRank = 0;
    bool uniSex = false;
    ignoreFailure(IsWomanUS(name, femaleRank, uniSex));
    if (askTitle)
        return ChooseTitle(contact, words.neutralCaption);
    return maleRank < femaleRank ? words.man : words.woman;
}

// The US tables' verdict, or nothing when neither table holds the name.
std::optional<QString> fromUSTables(const QString &name, const host::ContactItemPtr &contact,
                                    const TitleWords &words, bool askTitle)
{
    qint32 rank = 0;
    bool uniSex = false;
    if (IsMenUS(name, rank, uniSex))
        return uniSex ? neutralName(name, rank, contact, words, askTitle) : words.man;
    if (IsWomanUS(name, rank, uniSex))
        return words.woman;
    return std::nullopt;
}

std::optional<QString> fromGermanService(const QString &name, const TitleWords &words)
{
    if (IsMenDE(name))
        return words.man;
    if (IsWomanDE(name))
        return words.woman;
    return std::nullopt;
}

} // namespace

QString GetTitleUS(const QString &name, const host::ContactItemPtr &contact)
{
    if (trimSpaces(name).isEmpty())
        return {};
    const TitleWords words = wordsFor(u"English"_s);
    const bool askTitle = GetBoolSetting(Key::CheckBoxAskTitle);
    if (auto title = fromUSTables(name, contact, words, askTitle))
        return *title;
    return fromGermanService(name, words).value_or(QString());
}

QString GetTitleDE(const QString &name, const host::ContactItemPtr &contact)
{
    if (trimSpaces(name).isEmpty())
        return {};
    const TitleWords words = wordsFor(u"German"_s);
    const bool askTitle = GetBoolSetting(Key::CheckBoxAskTitle);
    if (auto title = fromGermanService(name, words))
        return *title;
    return fromUSTables(name, contact, words, askTitle).value_or(QString());
}

QString ChooseTitle(const host::ContactItemPtr &contact, const QString &caption)
{
    Procedure proc(u"basChange3.ChooseTitle"_s);
    const QString language = HostContext::language();
    TitleQuestion question;
    question.language = language;
    question.caption = caption;
    question.info = byLanguage(language, u"Bitte wählen Sie eine Anrede aus für:"_s,
                               u"Please choose a title for:"_s);

    if (!describeContact(contact, proc, language, question.contactText, question.folderPath,
                         question.contactDetails))
        return {};

    QString &answer = SharedState::dialog().answer;
    answer = QuestionDialogs::current().askTitle(question);

    const TitleWords words = wordsFor(language);
    if (answer == u"Company")
        return words.company;
    if (answer == u"Man")
        return words.man;
    if (answer == u"Woman")
        return words.woman;
    if (answer == u"Family")
        return words.family;
    // "cancel", "skip", a salutation of the user's own, or nothing.
    return answer;
}

SalutationResult AddSalutation(const host::ContactItemPtr &contact, const QString &firstName,
                               const QString &middleName, const QString &lastName,
                               const QString &companyName)
{
    const QString language = HostContext::language();
    SalutationResult result;
    if (lastName.isEmpty() && !companyName.isEmpty()) {
        result.added = true;
        result.title = wordsFor(language).company;
        return result;
    }

    QString title;
    if (isGerman(language))
        title = GetTitleDE((middleName.isEmpty() ? firstName : middleName).toLower(), contact);
    else
        title = GetTitleUS(firstName.toLower(), contact);
    if (title.isEmpty())
        title = ChooseTitle(
            contact, byLanguage(language, u"Fehlende Anrede ermitteln"_s, u"Add missing title"_s));

    if (title == u"cancel") {
        SharedState::run().blnStop = true;
        result.cancelled = true;
    } else if (title != u"skip" && !title.isEmpty()) {
        result.added = true;
        result.title = title;
    }
    return result;
}

} // namespace quillmend
