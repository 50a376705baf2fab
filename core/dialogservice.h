#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillmend {

enum class MessageIcon
{
    None,
    Information,
    Question,
    Warning,
    Error,
};

enum class MessageButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
    AbortRetryIgnore,
};

enum class MessageAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
    Retry,
    Abort,
    Ignore,
};

// One message box: lines separated by CR LF, titled "Quillmend" unless said otherwise.
struct MessageRequest
{
    QString text;
    QString title = QStringLiteral("Quillmend");
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // From 1: which of the buttons answers when the user just presses Enter.
    int defaultButton = 1;

    friend bool operator==(const MessageRequest &, const MessageRequest &) = default;
};

// The answers a request's buttons give, in their order.
[[nodiscard]] QList<MessageAnswer> answersOf(MessageButtons buttons);
// The answer of the default button.
[[nodiscard]] MessageAnswer defaultAnswer(const MessageRequest &request);

// One choice of a question dialog: the caption of its button, the letter that reaches it
// from the keyboard and the answer it gives.
struct QuestionChoice
{
    QString caption;
    QChar accelerator;
    QString answer;

    friend bool operator==(const QuestionChoice &, const QuestionChoice &) = default;
};

// The name question (`frmAskName`): does the last-name field hold the last name? Carries
// every text the dialog shows, in the language of the question. Answers: "yes", "no",
// "skip", "cancel", or the empty text when there is no usable answer.
struct NameQuestion
{
    QString language;
    QString caption;  // the window title, by which the window is found
    QString question; // LabelInfo
    QuestionChoice yes;
    QuestionChoice no;
    QString skipToolTip;
    QString cancelToolTip;
    QString helpToolTip;
    QString contact;    // TextBoxContact: File as, or the subject when File as is blank
    QString folderPath; // TextBoxFolderPath
    QString details;    // LabelContact: the contact summary

    // The question about a stored last name; a name of more than 18 characters is shown
    // as its first 15 and "...".
    [[nodiscard]] static NameQuestion about(const QString &language, const QString &lastName,
                                            const QString &contact, const QString &folderPath,
                                            const QString &details);

    friend bool operator==(const NameQuestion &, const NameQuestion &) = default;
};

// The salutation question (`frmAskTitle`). Answers: "Company", "Man", "Woman", "Family",
// "skip", "cancel", a salutation the user typed or picked, or the empty text. The dialog
// keeps the user's own salutations itself (UserTitlesGerman/English and
// ComboBoxUserTitleGerman/English).
struct TitleQuestion
{
    QString language;
    QString caption;               // given by the caller: "Fehlende Anrede ermitteln", ...
    QString question;              // LabelInfo
    QList<QuestionChoice> choices; // company, man, woman, family
    QString userTitleToolTip;      // while the list of own salutations holds entries
    QString userTitleToolTipEmpty; // while it is empty
    QString deleteToolTip;
    QString skipToolTip;
    QString cancelToolTip;
    QString helpToolTip;
    QString contact;
    QString folderPath;
    QString details;

    [[nodiscard]] static TitleQuestion about(const QString &language, const QString &caption,
                                             const QString &contact, const QString &folderPath,
                                             const QString &details);

    friend bool operator==(const TitleQuestion &, const TitleQuestion &) = default;
};

// Where user interaction goes: the desktop shows dialogs, the command line asks on the
// terminal or follows a stated policy, tests answer from a script.
class DialogService
{
public:
    virtual ~DialogService() = default;
    [[nodiscard]] virtual MessageAnswer messageBox(const MessageRequest &request) = 0;
    // The host's category choice for an item: the new category text, or nothing when the
    // user cancelled. Categories in the text are separated as the host separates them.
    [[nodiscard]] virtual std::optional<QString>
    chooseCategories(const QString &categories, const QStringList &masterList) = 0;
    // The question dialogs. A service that cannot ask answers with the empty text, which
    // leaves the contact as it is.
    [[nodiscard]] virtual QString askName(const NameQuestion &question);
    [[nodiscard]] virtual QString askTitle(const TitleQuestion &question);
};

// Answers every box with its default button and keeps categories unchanged; what a process
// without a user does.
class DefaultAnswerDialogService final : public DialogService
{
public:
    [[nodiscard]] MessageAnswer messageBox(const MessageRequest &request) override;
    [[nodiscard]] std::optional<QString> chooseCategories(const QString &categories,
                                                          const QStringList &masterList) override;
};

// Records every request and answers from prepared lists, then with the default.
class ScriptedDialogService final : public DialogService
{
public:
    explicit ScriptedDialogService(QList<MessageAnswer> answers = {})
        : mAnswers(std::move(answers))
    {}

    [[nodiscard]] MessageAnswer messageBox(const MessageRequest &request) override;
    [[nodiscard]] std::optional<QString> chooseCategories(const QString &categories,
                                                          const QStringList &masterList) override;

    void setCategoryChoices(QList<std::optional<QString>> choices)
    {
        mCategoryChoices = std::move(choices);
    }
    [[nodiscard]] const QList<MessageRequest> &requests() const { return mRequests; }
    [[nodiscard]] const QStringList &offeredCategories() const { return mOfferedCategories; }

private:
    QList<MessageAnswer> mAnswers;
    QList<std::optional<QString>> mCategoryChoices;
    QList<MessageRequest> mRequests;
    QStringList mOfferedCategories;
};

// The dialog service of this process; the default-answer service until one is set.
class Dialogs
{
public:
    static void set(std::shared_ptr<DialogService> service);
    [[nodiscard]] static DialogService &service();
};

} // namespace quillmend
