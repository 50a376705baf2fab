#pragma once

#include "core/errorreporter.h"
#include "core/host/hostfwd.h"
#include "engine/contactsummary.h"
#include "engine/hostaccess.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quillmend {

class GermanFirstNames;
class SettingsStore;

// A text made when it is first read, at most once. The summary of a contact is the costliest
// part of a question, and many questions are answered without it being shown: by a stated
// answer of an unattended run, or on the terminal, which does not print it. Copies share the
// text, so a question passed on is not described twice.
class DeferredText
{
public:
    DeferredText() = default;
    DeferredText(QString text) // NOLINT(google-explicit-constructor): a text is its own making
        : mState(std::make_shared<State>(State{std::move(text), {}}))
    {}
    explicit DeferredText(std::function<QString()> make)
        : mState(std::make_shared<State>(State{{}, std::move(make)}))
    {}

    [[nodiscard]] QString text() const
    {
        if (!mState)
            return {};
        if (mState->make)
            mState->text = std::exchange(mState->make, nullptr)();
        return mState->text;
    }

private:
    struct State
    {
        QString text;
        std::function<QString()> make;
    };
    std::shared_ptr<State> mState;
};

// What the name question shows: is this word the last name? The answer is "yes", "no",
// "skip", "cancel" (also for the window's close command) or the empty text.
struct NameQuestion
{
    QString language;
    QString caption;     // "Vor- und Nachname zuordnen" / "Assign first- and last name"
    QString info;        // the question, naming the word
    QString yesText;     // "Ja, "…" ist der Nachname"
    QString noText;      // "Nein, "…" ist der Vorname"
    QString contactText; // File as, or the item's caption
    QString folderPath;
    DeferredText contactDetails; // the contact summary
};

// What the salutation question shows. The answer is "Man", "Woman", "Family", "Company",
// "skip", "cancel" (also for the window's close command), a salutation of the user's own,
// or the empty text.
struct TitleQuestion
{
    QString language;
    QString caption; // "Fehlende Anrede ermitteln", "Geschlechtsneutrale Anrede", ...
    QString info;    // "Bitte wählen Sie eine Anrede aus für:" / "Please choose a title for:"
    QString contactText;
    QString folderPath;
    DeferredText contactDetails;
};

// The two question dialogs about one contact. The desktop shows them as windows, the
// command line asks on the terminal or follows its stated policy, tests answer from a
// script.
class QuestionDialogs
{
public:
    virtual ~QuestionDialogs() = default;
    [[nodiscard]] virtual QString askName(const NameQuestion &question) = 0;
    [[nodiscard]] virtual QString askTitle(const TitleQuestion &question) = 0;
};

// Whom the questions about one contact go to and what they and the name look-ups use: the
// host application (the folder path, the summary), the language, the question dialogs, the
// host's parts, the German first-name service and the store of the user's own salutations.
// Without dialogs every question is skipped.
struct Asking
{
    host::ApplicationPtr application;
    QString language;
    QuestionDialogs *dialogs = nullptr;
    // The contact's folder when the caller knows it (a walk knows each folder's); nothing:
    // looked up from the contact when a question shows it.
    std::optional<KnownFolder> folder;
    // The day a summary counts ages to, taken once for a run rather than per contact.
    QDate today;
    HostAccess access;
    // None: the service gives no answer.
    GermanFirstNames *germanNames = nullptr;
    // Where the user's own salutations are kept; none: there are none, and none is kept.
    SettingsStore *settings = nullptr;

    [[nodiscard]] QString askName(const NameQuestion &question) const;
    [[nodiscard]] QString askTitle(const TitleQuestion &question) const;
    // What the German service says of a name; false without one.
    [[nodiscard]] bool isGermanMan(const QString &name) const;
    [[nodiscard]] bool isGermanWoman(const QString &name) const;
};

// Answers every question with one fixed answer ("skip" unless told otherwise).
class FixedAnswerQuestions final : public QuestionDialogs
{
public:
    explicit FixedAnswerQuestions(QString answer = QStringLiteral("skip"))
        : mAnswer(std::move(answer))
    {}
    [[nodiscard]] QString askName(const NameQuestion &) override { return mAnswer; }
    [[nodiscard]] QString askTitle(const TitleQuestion &) override { return mAnswer; }

private:
    QString mAnswer;
};

// Answers from prepared lists, then with "skip", and keeps what was asked.
class ScriptedQuestions final : public QuestionDialogs
{
public:
    explicit ScriptedQuestions(QStringList nameAnswers = {}, QStringList titleAnswers = {})
        : mNameAnswers(std::move(nameAnswers))
        , mTitleAnswers(std::move(titleAnswers))
    {}
    [[nodiscard]] QString askName(const NameQuestion &question) override;
    [[nodiscard]] QString askTitle(const TitleQuestion &question) override;

    [[nodiscard]] const QList<NameQuestion> &nameQuestions() const { return mNameQuestions; }
    [[nodiscard]] const QList<TitleQuestion> &titleQuestions() const { return mTitleQuestions; }

private:
    QStringList mNameAnswers;
    QStringList mTitleAnswers;
    QList<NameQuestion> mNameQuestions;
    QList<TitleQuestion> mTitleQuestions;
};

// The contact as both questions show it: its File as (its caption when that is blank), the
// path of its folder and its summary, made when the question shows it. False when the error
// reporter ended the asking procedure on the way.
[[nodiscard]] bool describeContact(const host::ContactItemPtr &contact, Procedure &proc,
                                   const Asking &asking, QString &contactText, QString &folderPath,
                                   DeferredText &details);

// The user's own salutations of a language, stored joined by ";". A title chosen in the
// salutation question joins the list unless an entry already equals it.
[[nodiscard]] QStringList userTitles(const SettingsStore &settings, const QString &language);
void rememberUserTitle(SettingsStore &settings, const QString &language, const QString &title);

} // namespace quillmend
