/*
 * Decides a contact's salutation. `AddSalutation` applies the company rule first. It then calls
 * `GetTitleDE` or `GetTitleUS`, which consult the German service and the US first-name tables in
 * an order set by the interface language. When they give no answer it falls back to `ChooseTitle`,
 * which shows the question and maps the text answer to a `TitleChoice`. Every fixed salutation
 * comes from `wordsFor`, so the same verdict yields "Herr" or "Mr.". Results travel back as Title,
 * Skip, Cancel or None.
 */
#include "engine/salutation.h"

#include "core/errorreporter.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/language.h"
#include "core/securesessionholder.h"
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
    // `man`, `woman`, `family` and `company` are the texts returned in a `TitleChoice`;
    // `neutralCaption` only titles the question about a name of both sexes.
    QString man, woman, family, company, neutralCaption;
};

TitleWords wordsFor(const QString &language)
{
    // Any language that `isGerman` does not accept gets the English words.
    if (isGerman(language))
        return {u"Herr"_s, u"Frau"_s, u"Familie"_s, u"Firma"_s, u"Geschlechtsneutrale Anrede"_s};
    return {u"Mr."_s, u"Ms."_s, u"Family"_s, u"Company"_s, u"Neutral First Name"_s};
}

// A name of both US tables: asked about, or decided by the smaller rank (equal ranks give
// the woman).
TitleChoice neutralName(const QString &name, qint32 maleRank, const host::ContactItemPtr &contact,
                        const TitleWords &words, bool askTitle, const Asking &asking)
{
    qint32 femaleRank = 0;
    bool uniSex = false;
    ignoreFailure(IsWomanUS(name, femaleRank, uniSex));
    // With questions on, the user decides under the neutral caption, and that answer, including
    // Skip, Cancel or None, is returned as it is.
    if (askTitle)
        return ChooseTitle(contact, words.neutralCaption, asking);
    // The smaller rank wins: male 12 against female 40 gives the man, while 40 against 12, or
    // equal ranks, gives the woman.
    return TitleChoice::of(maleRank < femaleRank ? words.man : words.woman);
}

// The US tables' verdict, or nothing when neither table holds the name.
std::optional<TitleChoice> fromUSTables(const QString &name, const host::ContactItemPtr &contact,
                                        const TitleWords &words, bool askTitle,
                                        const Asking &asking)
{
    qint32 rank = 0;
    bool uniSex = false;
    // The men's table is checked first. A name marked for both sexes there goes to `neutralName`
    // with its male rank, while a name found only in the women's table gives the woman without a
    // question.
    if (IsMenUS(name, rank, uniSex))
        return uniSex ? neutralName(name, rank, contact, words, askTitle, asking)
                      : TitleChoice::of(words.man);
    if (IsWomanUS(name, rank, uniSex))
        return TitleChoice::of(words.woman);
    // An empty optional lets the caller try the other source; both `GetTitle` functions turn a
    // final miss into Kind::None.
    return std::nullopt;
}

std::optional<TitleChoice> fromGermanService(const QString &name, const TitleWords &words,
                                             const Asking &asking)
{
    // Without a German service both checks give false, and this returns nothing.
    if (asking.isGermanMan(name))
        return TitleChoice::of(words.man);
    if (asking.isGermanWoman(name))
        return TitleChoice::of(words.woman);
    return std::nullopt;
}

} // namespace

TitleChoice GetTitleUS(const QString &name, const host::ContactItemPtr &contact, bool askTitle,
                       const Asking &asking)
{
    // A blank name gives None at once, so `AddSalutation` goes straight to the general question.
    if (trimSpaces(name).isEmpty())
        return {};
    // The English words are fixed here whatever `asking.language` holds; `AddSalutation` calls
    // this only for a non-German language.
    const TitleWords words = wordsFor(u"English"_s);
    // Any answer from the US tables ends the search, even None from an unanswered two-sex
    // question, so the German service is then not tried.
    if (auto title = fromUSTables(name, contact, words, askTitle, asking))
        return *title;
    return fromGermanService(name, words, asking).value_or(TitleChoice{});
}

TitleChoice GetTitleDE(const QString &name, const host::ContactItemPtr &contact, bool askTitle,
                       const Asking &asking)
{
    if (trimSpaces(name).isEmpty())
        return {};
    const TitleWords words = wordsFor(u"German"_s);
    if (auto title = fromGermanService(name, words, asking))
        return *title;
    return fromUSTables(name, contact, words, askTitle, asking).value_or(TitleChoice{});
}

TitleChoice ChooseTitle(const host::ContactItemPtr &contact, const QString &caption,
                        const Asking &asking)
{
    Procedure proc(u"basChange3.ChooseTitle"_s, asking.access.reporter);
    const QString &language = asking.language;
    TitleQuestion question;
    question.language = language;
    question.caption = caption;
    question.info = byLanguage(language, u"Bitte wählen Sie eine Anrede aus für:"_s,
                               u"Please choose a title for:"_s);

    // When the error reporter ends the procedure while the contact is described, None is returned
    // without asking.
    if (!describeContact(contact, proc, asking, question.contactText, question.folderPath,
                         question.contactDetails))
        return {};

    const QString answer = asking.askTitle(question);

    const TitleWords words = wordsFor(language);
    // Answers are matched exactly and case-sensitively, and the four fixed ones become words of
    // the interface language: "Man" gives "Herr" in German.
    if (answer == u"Company")
        return TitleChoice::of(words.company);
    if (answer == u"Man")
        return TitleChoice::of(words.man);
    if (answer == u"Woman")
        return TitleChoice::of(words.woman);
    if (answer == u"Family")
        return TitleChoice::of(words.family);
    if (answer == u"cancel")
        return {TitleChoice::Kind::Cancel, {}};
    if (answer == u"skip")
        return {TitleChoice::Kind::Skip, {}};
    if (answer.isEmpty())
        return {};
    // Any other text is the user's own salutation and is returned as typed; it is not remembered
    // here.
    return TitleChoice::of(answer);
}

SalutationResult AddSalutation(const host::ContactItemPtr &contact, const QString &firstName,
                               const QString &middleName, const QString &lastName,
                               const QString &companyName, bool askTitle, const Asking &asking)
{
    const QString &language = asking.language;
    SalutationResult result;
    // No last name but a company name gives the company word without any lookup or question, such
    // as "Firma" in German.
    if (lastName.isEmpty() && !companyName.isEmpty()) {
        result.added = true;
        result.title = wordsFor(language).company;
        return result;
    }

    // German looks up the middle name when there is one, else the first name; English always uses
    // the first name. First name "Anna" and middle name "Maria" give "maria" in German and "anna"
    // in English.
    TitleChoice choice = isGerman(language)
                             ? GetTitleDE((middleName.isEmpty() ? firstName : middleName).toLower(),
                                          contact, askTitle, asking)
                             : GetTitleUS(firstName.toLower(), contact, askTitle, asking);
    // Only None leads to this question. A Skip or Cancel from the two-sex question is kept, while
    // an empty answer there brings this second question.
    if (choice.kind == TitleChoice::Kind::None)
        choice = ChooseTitle(
            contact, byLanguage(language, u"Fehlende Anrede ermitteln"_s, u"Add missing title"_s),
            asking);

    switch (choice.kind) {
    case TitleChoice::Kind::Cancel:
        result.cancelled = true;
        break;
    case TitleChoice::Kind::Title:
        result.added = true;
        result.title = choice.title;
        break;
    case TitleChoice::Kind::Skip:
    // Skip and None both leave `added` and `cancelled` false, so the contact goes on without a
    // salutation.
    case TitleChoice::Kind::None:
        break;
    }
    return result;
}

} // namespace quillmend
