#include "engine/namesplitting.h"

#include "core/errorreporter.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/language.h"
#include "core/securesessionholder.h"
#include "engine/contactsummary.h"
#include "engine/firstnametable.h"
#include "engine/germanfirstnames.h"
#include "engine/nametext.h"
#include "engine/questions.h"
#include "engine/spacetrim.h"

using namespace Qt::StringLiterals;

namespace quillmend {

namespace {

qsizetype findSeparator(QStringView text, bool first)
{
    for (const QChar separator : {u' ', u',', u'.'}) {
        const qsizetype at = first ? text.indexOf(separator) : text.lastIndexOf(separator);
        if (at >= 0)
            return at;
    }
    return -1;
}

// The US tables are looked up in lower case.
bool isMaleUS(const QString &lowerName)
{
    qint32 rank = 0;
    bool uniSex = false;
    return IsMenUS(lowerName, rank, uniSex);
}

bool isFemaleUS(const QString &lowerName)
{
    qint32 rank = 0;
    bool uniSex = false;
    return IsWomanUS(lowerName, rank, uniSex);
}

// The lookup table of the name question: which field holds a known first name, and from
// which source. The first row whose test holds decides.
enum class Verdict
{
    FirstLast,
    LastFirst,
    Ask
};

Verdict decide(const QString &first, const QString &last, const Asking &asking)
{
    // Each name is lowered once for all the US look-ups.
    const QString firstLower = first.toLower();
    const auto lastIsGerman = [&] {
        return asking.isGermanMan(last) || asking.isGermanWoman(last);
    };
    const auto lastIsUS = [lastLower = last.toLower()] {
        return isMaleUS(lastLower) || isFemaleUS(lastLower);
    };
    // A last name from the same table as the first name leaves the order open.
    const auto sameSource = [](bool lastInSameTable) {
        return lastInSameTable ? Verdict::Ask : Verdict::FirstLast;
    };
    if (asking.isGermanMan(first))
        return sameSource(lastIsGerman());
    if (isMaleUS(firstLower))
        return sameSource(lastIsUS());
    if (asking.isGermanWoman(first))
        return sameSource(lastIsGerman());
    if (isFemaleUS(firstLower))
        return sameSource(lastIsUS());
    if (lastIsGerman() || lastIsUS())
        return Verdict::LastFirst;
    return Verdict::Ask;
}

// The question's word: the last name, cut to 15 characters and "..." beyond 18.
QString shownWord(const QString &lastName)
{
    return lastName.size() > 18 ? lastName.first(15) + u"..."_s : lastName;
}

} // namespace

QString GetLeftName(QStringView text)
{
    const QStringView trimmed = trimmedSpaces(text);
    const qsizetype at = findSeparator(trimmed, true);
    return (at < 0 ? trimmed : trimmed.first(at)).toString();
}

QString GetRightName(QStringView text)
{
    const QStringView trimmed = trimmedSpaces(text);
    const qsizetype at = findSeparator(trimmed, false);
    return (at < 0 ? trimmed : trimmed.sliced(at + 1)).toString();
}

QString ProperCase(QStringView text)
{
    if (trimmedSpaces(text).isEmpty())
        return {};
    // A word starts the text and follows every character that is no letter. Title case
    // rather than upper case, so that a name beginning with a digraph letter such as "ǆ"
    // becomes "ǅ", not "Ǆ"; for every other letter the two are the same.
    // Walked by code point; a stray half of a surrogate pair is kept as it is.
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t codePoint =
            pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        out.append(
            QStringView(QChar::fromUcs4(wordStart ? QChar::toTitleCase(codePoint) : codePoint)));
        wordStart = !isNameLetter(codePoint);
        i += pair ? 2 : 1;
    }
    return out;
}

NameAnswer nameAnswerFromText(const QString &answer)
{
    if (answer == u"yes")
        return NameAnswer::Yes;
    if (answer == u"no")
        return NameAnswer::No;
    if (answer == u"skip")
        return NameAnswer::Skip;
    if (answer == u"cancel")
        return NameAnswer::Cancel;
    return NameAnswer::None;
}

NameAnswer ChooseName(const host::ContactItemPtr &contact, bool askName, const Asking &asking)
{
    if (!askName)
        return NameAnswer::Skip;

    Procedure proc(u"basChange3.ChooseName"_s, asking.access.reporter);
    const QString &language = asking.language;
    NameQuestion question;
    question.language = language;
    question.caption =
        byLanguage(language, u"Vor- und Nachname zuordnen"_s, u"Assign first- and last name"_s);

    const auto lastName = contact->LastName();
    if (proc.failsAndEnds(lastName))
        return NameAnswer::None;
    const QString quoted = u'"' + shownWord(lastName.valueOr(QString())) + u'"';
    if (isGerman(language)) {
        question.info = u"Ist "_s + quoted + u" der Nachname von:"_s;
        question.yesText = u"Ja, "_s + quoted + u" ist der Nachname"_s;
        question.noText = u"Nein, "_s + quoted + u" ist der Vorname"_s;
    } else {
        question.info = u"Is "_s + quoted + u" the last name of:"_s;
        question.yesText = u"Yes, "_s + quoted + u" is the last name"_s;
        question.noText = u"No, "_s + quoted + u" is the first name"_s;
    }

    if (!describeContact(contact, proc, asking, question.contactText, question.folderPath,
                         question.contactDetails))
        return NameAnswer::None;

    return nameAnswerFromText(asking.askName(question));
}

NameLookup GetName(const host::ContactItemPtr &contact, bool askName, QString &firstName,
                   QString &lastName, const Asking &asking)
{
    Procedure proc(u"basChange4.GetName"_s, asking.access.reporter);
    const auto storedFirst = contact->FirstName();
    if (proc.failsAndEnds(storedFirst))
        return NameLookup::Undecided;
    const auto storedLast = contact->LastName();
    if (proc.failsAndEnds(storedLast))
        return NameLookup::Undecided;
    QString first = trimSpaces(storedFirst.valueOr(QString()));
    QString last = trimSpaces(storedLast.valueOr(QString()));
    if (first.isEmpty() || last.isEmpty())
        return NameLookup::Skip;
    first = ProperCase(first);
    last = ProperCase(last);

    Verdict verdict = decide(first, last, asking);
    if (verdict == Verdict::Ask) {
        switch (ChooseName(contact, askName, asking)) {
        case NameAnswer::Yes:
            verdict = Verdict::FirstLast;
            break;
        case NameAnswer::No:
            verdict = Verdict::LastFirst;
            break;
        case NameAnswer::Cancel:
            return NameLookup::Cancel;
        case NameAnswer::Skip:
            return NameLookup::Skip;
        case NameAnswer::None:
            return NameLookup::Undecided;
        }
    }
    firstName = verdict == Verdict::FirstLast ? first : last;
    lastName = verdict == Verdict::FirstLast ? last : first;
    return NameLookup::Found;
}

FieldContent fieldContentFromText(const QString &text)
{
    if (text == u"Vorname" || text == u"Firstname")
        return FieldContent::FirstName;
    if (text == u"Nachname" || text == u"Lastname")
        return FieldContent::LastName;
    if (text == u"Vorname Nachname" || text == u"Firstname Lastname")
        return FieldContent::FirstThenLast;
    if (text == u"Nachname Vorname" || text == u"Lastname Firstname")
        return FieldContent::LastThenFirst;
    if (text == u"unbekannt" || text == u"unknown")
        return FieldContent::Unknown;
    return FieldContent::NotSet;
}

namespace {

// Splits the one filled field of the contact into the two and shows the split on the
// contact while the name question is asked about it. The proposal is taken back afterwards,
// whatever the answer: what the step decides is written by the pipeline, and a proposal
// answered with skip must never be stored by a later save.
struct SplitProposal
{
    QString firstName;
    QString lastName;
};

std::optional<SplitProposal> proposeSplit(const host::ContactItemPtr &contact)
{
    const QString storedFirst = contact->FirstName().valueOr(QString());
    const QString storedLast = contact->LastName().valueOr(QString());
    const QString first = trimSpaces(storedFirst);
    const QString last = trimSpaces(storedLast);
    const QString whole = first.isEmpty() ? last : first;
    const qsizetype space = whole.indexOf(u' ');
    if (space < 0)
        return std::nullopt;
    const QString before = trimSpaces(whole.first(space));
    const QString after = trimSpaces(whole.sliced(space + 1));
    return first.isEmpty() ? SplitProposal{before, after} : SplitProposal{after, before};
}

// Shows the proposal on the contact for the question and restores the stored names.
class ProposalOnContact
{
public:
    ProposalOnContact(const host::ContactItemPtr &contact, const SplitProposal &proposal)
        : mContact(contact)
        , mFirstName(contact->FirstName().valueOr(QString()))
        , mLastName(contact->LastName().valueOr(QString()))
    {
        ignoreFailure(mContact->setFirstName(proposal.firstName));
        ignoreFailure(mContact->setLastName(proposal.lastName));
    }
    ~ProposalOnContact()
    {
        ignoreFailure(mContact->setFirstName(mFirstName));
        ignoreFailure(mContact->setLastName(mLastName));
    }
    ProposalOnContact(const ProposalOnContact &) = delete;
    ProposalOnContact &operator=(const ProposalOnContact &) = delete;

private:
    host::ContactItemPtr mContact;
    QString mFirstName;
    QString mLastName;
};

} // namespace

NameAssignment AssignNames(const host::ContactItemPtr &contact, const QString &title,
                           const QString &firstName, const QString &lastName,
                           const FieldDeclarations &declarations, const Asking &asking)
{
    NameAssignment result;
    if (!declarations.assignNames || isSameName(lastName, firstName))
        return result;
    if (!title.isEmpty() && declarations.ignoreWithTitle)
        return result;

    const FieldContent firstContent = fieldContentFromText(declarations.firstNameField);
    const FieldContent lastContent = fieldContentFromText(declarations.lastNameField);

    // With only one field declared, the rules would write a name into the undeclared field
    // as well; that is safe only while that field is empty, so no stored name is lost.
    if ((firstContent == FieldContent::NotSet && !firstName.isEmpty() &&
         lastContent != FieldContent::NotSet) ||
        (lastContent == FieldContent::NotSet && !lastName.isEmpty() &&
         firstContent != FieldContent::NotSet))
        return result;

    QString n1;
    QString n2;
    switch (firstContent) {
    case FieldContent::FirstName:
        n1 = firstName;
        break;
    case FieldContent::LastName:
        n1 = lastName;
        break;
    case FieldContent::FirstThenLast:
        n1 = GetLeftName(firstName);
        n2 = GetRightName(firstName);
        break;
    case FieldContent::LastThenFirst:
        n1 = GetRightName(firstName);
        n2 = GetLeftName(firstName);
        break;
    case FieldContent::Unknown: {
        const NameLookup lookup = GetName(contact, declarations.askName, n1, n2, asking);
        if (lookup == NameLookup::Skip) {
            result.outcome = NameAssignment::Outcome::LeaveStep;
            return result;
        }
        if (lookup == NameLookup::Cancel) {
            result.outcome = NameAssignment::Outcome::EndContact;
            return result;
        }
        if (lookup != NameLookup::Found && declarations.askName) {
            const auto proposal = proposeSplit(contact);
            if (!proposal)
                break;
            const NameAnswer choice = [&] {
                const ProposalOnContact shown(contact, *proposal);
                return ChooseName(contact, declarations.askName, asking);
            }();
            switch (choice) {
            case NameAnswer::Yes:
                n1 = proposal->firstName;
                n2 = proposal->lastName;
                break;
            case NameAnswer::No:
                n1 = proposal->lastName;
                n2 = proposal->firstName;
                break;
            case NameAnswer::Cancel:
                result.outcome = NameAssignment::Outcome::EndContact;
                return result;
            case NameAnswer::Skip:
                result.outcome = NameAssignment::Outcome::LeaveStep;
                return result;
            case NameAnswer::None:
                break;
            }
        }
        break;
    }
    case FieldContent::NotSet:
        break;
    }

    switch (lastContent) {
    case FieldContent::LastName:
        n2 = lastName;
        break;
    case FieldContent::FirstName:
        n2 = firstName;
        break;
    case FieldContent::LastThenFirst:
        n2 = GetLeftName(lastName);
        n1 = GetRightName(lastName);
        break;
    case FieldContent::FirstThenLast:
        n2 = GetRightName(lastName);
        n1 = GetLeftName(lastName);
        break;
    case FieldContent::Unknown:
    case FieldContent::NotSet:
        break;
    }

    if ((!isSameName(n1, firstName) || !isSameName(n2, lastName)) && !isSameName(n2, n1)) {
        result.namesChanged = true;
        result.firstName = n1;
        result.lastName = n2;
    }
    return result;
}

} // namespace quillmend
