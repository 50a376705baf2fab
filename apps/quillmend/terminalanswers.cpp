/*
 * Answers the program's questions on the command line for TerminalAnswers. In interactive mode,
 * prompt writes the question to the error stream and reads a line from stdin. Otherwise the
 * question is echoed, and nextWord takes the next prepared answer or the fallback. Message boxes
 * map words to buttons through messageAnswerOf and fall back to safeAnswer. Name and title
 * questions map words to their own answers, with skip for anything unknown. Non-interactive
 * answers are echoed by tellApplied.
 */
#include "apps/quillmend/terminalanswers.h"
#include "apps/quillmend/terminaltext.h"

#include "core/language.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace Qt::StringLiterals;

namespace quillmend::cli {

namespace {

// One line of the terminal, without its end; nothing at the end of the input. Read through the
// C library, which C++'s standard input would read through as well: the C++ streams would
// cost every start of the program their set-up.
std::optional<QString> readTerminalLine()
{
    // getline allocates the buffer and grows it as needed; it is freed below whether or not a line
    // was read.
    char *buffer = nullptr;
    size_t capacity = 0;
    const ssize_t length = ::getline(&buffer, &capacity, stdin);
    std::optional<QString> line;
    // A negative length means end of input or a read error, which gives nullopt.
    if (length >= 0)
        line = QString::fromUtf8(buffer, length).chopped(length > 0 && buffer[length - 1] == '\n');
    std::free(buffer);
    return line;
}

QString wordOf(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok:
        return u"ok"_s;
    case MessageAnswer::Cancel:
        return u"cancel"_s;
    case MessageAnswer::Yes:
        return u"yes"_s;
    case MessageAnswer::No:
        return u"no"_s;
    case MessageAnswer::Retry:
        return u"retry"_s;
    case MessageAnswer::Abort:
        return u"abort"_s;
    case MessageAnswer::Ignore:
        return u"ignore"_s;
    }
    return {};
}

// What nobody answered gets: never yes.
MessageAnswer safeAnswer(MessageButtons buttons)
{
    // Prefers No, then Cancel, then Abort; a box with only OK gets OK as its first answer.
    const QList<MessageAnswer> possible = answersOf(buttons);
    for (const MessageAnswer safe :
         {MessageAnswer::No, MessageAnswer::Cancel, MessageAnswer::Abort})
        if (possible.contains(safe))
            return safe;
    return possible.first();
}

} // namespace

TerminalAnswers::TerminalAnswers(QTextStream &err, bool interactive, QStringList answers,
                                 QString fallback, SettingsStore &settings)
    : mErr(err)
    , mInteractive(interactive)
    , mAnswers(std::move(answers))
    , mFallback(std::move(fallback))
    , mSettings(settings)
{}

QString TerminalAnswers::nextWord()
{
    // takeFirst consumes the word, so each prepared word answers one question, in order.
    if (!mAnswers.isEmpty())
        return mAnswers.takeFirst().trimmed();
    return mFallback;
}

QString TerminalAnswers::prompt(const QString &text, const QString &choices)
{
    // The flush makes the question visible before the blocking read. "\r\n" is shown as "\n".
    mErr << '\n'
         << terminalText(QString(text).replace(u"\r\n"_s, u"\n"_s)) << "\n[" << choices << "] "
         << Qt::flush;
    const std::optional<QString> line = readTerminalLine();
    // End of input gives an empty word.
    if (!line)
        return {};
    return line->trimmed();
}

std::optional<MessageAnswer> TerminalAnswers::messageAnswerOf(const QString &word,
                                                              MessageButtons buttons)
{
    for (const MessageAnswer answer : answersOf(buttons)) {
        // Accepts a full word without case, or a single letter that starts one: "y" gives yes and
        // "R" gives retry. When two buttons share a first letter, the first in answersOf order
        // wins.
        if (wordOf(answer).compare(word, Qt::CaseInsensitive) == 0 ||
            (word.size() == 1 && wordOf(answer).startsWith(word.toLower())))
            return answer;
    }
    return std::nullopt;
}

MessageAnswer TerminalAnswers::messageBox(const MessageRequest &request)
{
    QStringList choices;
    for (const MessageAnswer answer : answersOf(request.buttons))
        choices << wordOf(answer);
    if (mInteractive) {
        for (;;) {
            const QString word = prompt(request.title + u": "_s + request.text, choices.join(u'/'));
            // An empty word at end of input means nobody can answer, so the loop stops with the
            // safe answer. An empty line while stdin is still open asks again.
            if (word.isEmpty() && std::feof(stdin) != 0)
                return safeAnswer(request.buttons);
            if (const auto answer = messageAnswerOf(word, request.buttons))
                return *answer;
        }
    }
    mErr << terminalText(request.title + u": "_s +
                         QString(request.text).replace(u"\r\n"_s, u"\n"_s))
         << '\n';
    const QString word = nextWord();
    const MessageAnswer answer =
        messageAnswerOf(word, request.buttons).value_or(safeAnswer(request.buttons));
    mErr << "  -> " << wordOf(answer) << '\n';
    return answer;
}

std::optional<QString> TerminalAnswers::chooseCategories(const QString &categories,
                                                         const QStringList &)
{
    // The categories come back unchanged, so the terminal never alters them.
    return categories;
}

QString TerminalAnswers::askName(const NameQuestion &question)
{
    const QString text = question.caption + u"\n"_s + question.info + u' ' + question.contactText +
                         u"\n  yes: "_s + question.yesText + u"\n  no:  "_s + question.noText;
    QString word;
    if (mInteractive) {
        word = prompt(text, u"yes/no/skip/cancel"_s);
    } else {
        mErr << terminalText(text) << '\n';
        word = nextWord();
    }
    // Anything other than the four words, including an empty word, becomes skip.
    word = word.toLower();
    const QString answer = (word == u"yes" || word == u"no" || word == u"skip" || word == u"cancel")
                               ? word
                               : u"skip"_s;
    if (!mInteractive)
        tellApplied(answer, question.contactText);
    return answer;
}

// Without a terminal nobody sees the answer given; a mistyped word shows up here at once.
void TerminalAnswers::tellApplied(const QString &answer, const QString &contact)
{
    mErr << "  -> " << terminalText(answer) << " (" << terminalText(contact) << ")\n";
}

QString TerminalAnswers::askTitle(const TitleQuestion &question)
{
    const QString text = question.caption + u"\n"_s + question.info + u' ' + question.contactText;
    QString word;
    if (mInteractive) {
        word = prompt(text, u"man/woman/family/company/skip/cancel or a salutation"_s);
    } else {
        mErr << terminalText(text) << '\n';
        word = nextWord();
    }
    const QString answer = titleAnswerOf(word, question.language);
    if (!mInteractive)
        tellApplied(answer, question.contactText);
    return answer;
}

QString TerminalAnswers::titleAnswerOf(const QString &word, const QString &language)
{
    const QString lower = word.toLower();
    // Matches without case and returns the fixed spelling, so "woman" gives "Woman".
    for (const QString &fixed : {u"Man"_s, u"Woman"_s, u"Family"_s, u"Company"_s}) {
        if (lower == fixed.toLower())
            return fixed;
    }
    if (lower == u"skip" || lower == u"cancel")
        return lower;
    // An empty word, "yes" or "no" is not taken as a salutation; it becomes skip and is never
    // stored.
    if (word.isEmpty() || lower == u"no" || lower == u"yes")
        return u"skip"_s;
    // A salutation of the user's own joins the stored list, as in the dialog.
    rememberUserTitle(mSettings, language, word);
    // A salutation of the user's own is returned with its case exactly as typed.
    return word;
}

} // namespace quillmend::cli
