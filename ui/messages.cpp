/*
 * Builds the message boxes the dialogs show, as MessageRequest values that callers hand to the
 * dialog service. Each text is chosen by the language text, through isGerman or byLanguage. Every
 * builder goes through request(), which joins the lines and sets the icon, the buttons and the
 * preselected button. Warnings the user can switch off end with a blank line and the
 * canBeDeactivated hint.
 */
#include "ui/messages.h"

#include "core/language.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace quillmend::ui::Messages {

namespace {

// The shared builder for every message below. defaultButton is stored as given and stays 1 unless
// a caller passes another value; the two-button warnings pass 2.
MessageRequest request(const QStringList &lines, MessageIcon icon, MessageButtons buttons,
                       int defaultButton = 1)
{
    MessageRequest message;
    // Lines are joined with CRLF, and an empty QString becomes a blank line. For example, {"a",
    // "b", "", hint} gives "a\r\nb\r\n\r\nhint".
    message.text = lines.join(u"\r\n"_s);
    message.icon = icon;
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    return message;
}

// This is the closing line of each warning that the options can switch off, naming where to do it
// in the user's language.
QString canBeDeactivated(const QString &language)
{
    return byLanguage(language,
                      u"(Dieser Hinweis ist deaktivierbar: \"Optionen\", \"Warnungen anzeigen\")"_s,
                      u"(This hint can be deactivated in \"Options\", \"Show warnings\")"_s);
}

} // namespace

MessageRequest allEMailsWarning(const QString &language)
{
    // The whole line list is chosen per language, because the two languages break their sentences
    // at different places.
    const QStringList lines =
        isGerman(language)
            ? QStringList{u"Mit der Einstellung \"Für alle E-Mailadressen\" werden eventuell"_s,
                          u"vorhandene Anzeigenamen für weitere E-Mail-Adressen überschrieben."_s,
                          QString(), canBeDeactivated(language)}
            : QStringList{u"With the setting \"For all E-Mail-Addresses\" possibly existing"_s,
                          u"display namesfor further e-mail addresses will be overwritten."_s,
                          QString(), canBeDeactivated(language)};
    // OK and Cancel are offered, with button 2 preselected.
    return request(lines, MessageIcon::Warning, MessageButtons::OkCancel, 2);
}

MessageRequest deactivateWarningsQuestion(const QString &language)
{
    const QStringList lines =
        isGerman(language)
            ? QStringList{u"Es wird empfohlen die Warnhinhweise erst zu deaktivieren,"_s,
                          u"wenn Sie längere Zeit mit dem Programm gearbeitet haben."_s,
                          QString(),
                          u"Bitte sehen Sie in der Hilfe nach, welche Warnungen deaktiviert werden."_s,
                          QString(),
                          u"Möchten Sie dennoch alle Warnungen deaktivieren?"_s}
            : QStringList{
                  u"It is recommended only to deactivate the warnings"_s,
                  u"if you worked for a longer time with this program."_s,
                  QString(),
                  u"Please have a look to the help to see which warnings will be disabled."_s,
                  QString(),
                  u"Would you like to deactivate all warnings nevertheless?"_s};
    // Yes and No are offered, with button 2 preselected, for switching off every warning at once.
    return request(lines, MessageIcon::Warning, MessageButtons::YesNo, 2);
}

MessageRequest previewFilesWarning(const QString &language, const QString &folder)
{
    // The folder is quoted and stands on its own line between the two halves of the sentence.
    const QString quoted = u'"' + folder + u'"';
    // The German text ends the sentence after the folder line; the English list keeps the same
    // four-part shape.
    const QStringList lines =
        isGerman(language)
            ? QStringList{u"Es sind noch Vorschaudateien im Verzeichnis"_s, quoted,
                          u"vorhanden. Diese werden bei Programmende gelöscht."_s, QString(),
                          canBeDeactivated(language)}
            : QStringList{u"There are still preview files in the directory"_s, quoted,
                          u"These will be deleted by terminating the program."_s, QString(),
                          canBeDeactivated(language)};
    return request(lines, MessageIcon::Warning, MessageButtons::OkCancel, 2);
}

MessageRequest menuBarRestartHint(const QString &language)
{
    // This is a one-line notice with only OK, so it keeps the default button 1.
    return request(
        {byLanguage(language, u"Damit diese Option wirksam wird, müssen Sie Outlook neu starten."_s,
                    u"Please restart Outlook to take effect on this setting."_s)},
        MessageIcon::Information, MessageButtons::Ok);
}

// Retry and Cancel are offered, so the caller can tell whether the user wants to edit the fields
// again.
MessageRequest fieldsMustDiffer(const QString &language)
{
    return request(
        {byLanguage(language,
                    u"Die Einstellungen für die Feldinhalte müssen unterschiedlich sein."_s,
                    u"The settings for the fields must be different."_s)},
        MessageIcon::Warning, MessageButtons::RetryCancel);
}

MessageRequest selectFieldFromList(const QString &language)
{
    return request({byLanguage(language, u"Bitte wählen Sie ein Feld aus der Liste aus."_s,
                               u"Please select a field from the list."_s)},
                   MessageIcon::Error, MessageButtons::Ok);
}

// listEmpty picks the shorter text, since there is no list to choose from. German splits the
// longer text over two lines, while English keeps it on one.
MessageRequest enterUserTitleFirst(const QString &language, bool listEmpty)
{
    QStringList lines;
    if (isGerman(language)) {
        lines = listEmpty
                    ? QStringList{u"Bitte geben Sie zuerst eine Anrede in das Eingabefeld ein."_s}
                    : QStringList{u"Bitte geben Sie zuerst eine Anrede in das Eingabefeld"_s,
                                  u"ein oder wählen Sie eine aus der Liste aus."_s};
    } else {
        lines = {
            listEmpty
                ? u"Please enter a title into the input field first."_s
                : u"Please enter a title into the input field first or choose one of the list."_s};
    }
    return request(lines, MessageIcon::Warning, MessageButtons::Ok);
}

// The caller's reason becomes the second line. An empty reason still adds the CRLF, leaving a
// trailing blank line.
MessageRequest settingNotSaved(const QString &language, const QString &reason)
{
    return request({byLanguage(language, u"Die Einstellung konnte nicht gespeichert werden."_s,
                               u"The setting could not be saved."_s),
                    reason},
                   MessageIcon::Error, MessageButtons::Ok);
}

} // namespace quillmend::ui::Messages
