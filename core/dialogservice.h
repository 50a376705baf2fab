#pragma once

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

// Where user interaction goes: the desktop shows dialogs, the command line asks on the
// terminal or follows a stated policy, tests answer from a script.
class DialogService
{
public:
    virtual ~DialogService() = default;
    [[nodiscard]] virtual MessageAnswer messageBox(const MessageRequest &request) = 0;
    // The category choice of the add-in's filter: the new category text, or nothing when
    // the user cancelled. With a master list it is the add-in's own list of it.
    [[nodiscard]] virtual std::optional<QString>
    chooseCategories(const QString &categories, const QStringList &masterList) = 0;
    // The host's category dialog of an item, offering the profile's master list besides the
    // item's own categories. Categories in the text are separated as the host separates them
    // ("," or ";"), and the choice is the item's alone: nothing of the add-in is stored.
    // Without a dialog of its own a service answers as its filter choice would.
    [[nodiscard]] virtual std::optional<QString> chooseItemCategories(const QString &categories,
                                                                      const QStringList &masterList)
    {
        return chooseCategories(categories, masterList);
    }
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
