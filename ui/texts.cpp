/*
 * Holds every form's captions, keyboard letters and tool tips in German and English in one
 * constant table, and looks rows up by form and control name. controlTexts picks the German or
 * English half of a row by isGerman. formCaption reads the row whose control name is empty.
 * hasControlTexts tells a missing row apart from a row whose texts are empty. withAccelerator
 * turns a caption and its letter into a toolkit label with an ampersand mnemonic. The table is
 * built at compile time and searched in order, and nothing here changes state.
 */
#include "ui/texts.h"

#include "core/language.h"

#include <algorithm>
#include <iterator>

namespace quillmend::ui {

namespace {

// One table row: the form and control it belongs to, then caption, letter and tool tip for each
// language. All text members are views into string literals. The table therefore stays constant
// and needs no allocation until controlTexts copies a text into a QString.
struct TextRow
{
    // The form's object name, such as frmChange, compared exactly and case-sensitively.
    QStringView form;
    // The control's object name. It is empty for the row of the form itself, whose caption is the
    // window title. It starts with "#" for a phrase that is not tied to one control.
    QStringView control;
    // This may be empty, as for picture buttons that show only a tool tip.
    QStringView germanCaption;
    // Zero means the control has no letter. It becomes a null QChar, which withAccelerator leaves
    // without a mnemonic.
    char16_t germanAccelerator;
    // This is empty where the control has no tool tip; the empty text is still handed out.
    QStringView germanToolTip;
    // The English half mirrors the German one. Some forms repeat the German words here, so those
    // forms read the same in both languages.
    QStringView englishCaption;
    // The English letter is chosen on its own and need not equal the German one, as with Page1:
    // 'b' in German, 'r' in English.
    char16_t englishAccelerator;
    QStringView englishToolTip;
};

// Rows whose control name begins with "#" are phrases a form shows in changing places
// rather than the texts of one control.
constexpr TextRow Rows[] = {
    // The main dialog. Its title ends in a blank in both languages.
    {u"frmChange", u"", u"Quillmend ", 0, u"", u"Quillmend ", 0, u""},
    {u"frmChange", u"Page1", u"Bearbeitung", u'b', u"", u"Processing", u'r', u""},
    {u"frmChange", u"Page2", u"Einstellungen", u't', u"", u"Settings", u'i', u""},
    {u"frmChange", u"Page3", u"Optionen", u'p', u"", u"Options", u'p', u""},
    {u"frmChange", u"LabelSequence", u"Format", u'F', u"", u"Format", u'F', u""},
    {u"frmChange", u"FrameSelection", u"Auswahl", 0, u"", u"Selection", 0, u""},
    {u"frmChange", u"OptionButtonSelection", u"Nur markierte Kontakte", u'N', u"",
     u"Only selected contacts", u's', u""},
    {u"frmChange", u"OptionButtonFolder", u"Nur aktueller Ordner", u'k', u"", u"Only actual folder",
     u'c', u""},
    {u"frmChange", u"OptionButtonFolders", u"Akt. Ordner inkl. Unterordner", u'U', u"",
     u"Actual folder incl. subfolders", u'u', u""},
    {u"frmChange", u"OptionButtonStore", u"Alle Ordner im akt. Speicher", u'A',
     u"z. B. Persönlicher Ordner, Postfach oder Business Contact Manager",
     u"All folders in actual store", u'A',
     u"e. g. Personal Folder, Mailbox or Business Contact Manager"},
    {u"frmChange", u"OptionButtonOutlook", u"Alle Kontakte in Outlook", u'O', u"",
     u"All contacts in Outlook", u'o', u""},
    {u"frmChange", u"CheckBoxCatFilter", u"Kategoriefilter", u'f', u"", u"Category filter", u'f',
     u""},
    {u"frmChange", u"OptionButtonOR", u"OR", u'R', u"", u"OR", u'R', u""},
    {u"frmChange", u"OptionButtonAND", u"AND", u'D', u"", u"AND", u'D', u""},
    {u"frmChange", u"CheckBoxAddTitle", u"Fehlende Anrede ergänzen", u'F', u"",
     u"Add missing title", u'A', u""},
    {u"frmChange", u"CheckBoxAskTitle", u"Im Zweifelsfall nachfragen", u'I',
     u"Weitere Informationen dazu in der Hilfe", u"Ask me in the case of doubt", u's',
     u"Please see the help for further informations"},
    {u"frmChange", u"CheckBoxAssignNames", u"Vor- und Nachname zuordnen", u'N',
     u"Ordnet Vor- und Nachnamen den entsprechenden Feldern zu", u"Assign first- and last name",
     u'i', u"Assigns first- and last names to their appropriate fields"},
    {u"frmChange", u"CheckBoxNameSequence", u"Feld \"Name...\" ändern", u'm', u"",
     u"Change field \"Name...\"", u'N', u""},
    {u"frmChange", u"CheckBoxFileAs", u"Feld \"Speichern unter\" ändern", u'S', u"",
     u"Change field \"File as\"", u'F', u""},
    {u"frmChange", u"CheckBoxCommaFileAs", u"Mit Komma", u'K',
     u"Fügt zwischen Vor- und Nachname ein Komma ein", u"With comma", u'c',
     u"Inserts a comma between first- and last name"},
    {u"frmChange", u"CheckBoxTitleFileAs", u"Mit Anrede", u'd',
     u"Stellt dem Feld \"Speichern unter\" die Anrede voran", u"With title", u't',
     u"Place the title in front of the field \"File as\""},
    {u"frmChange", u"CheckBoxDisplayAs", u"Feld \"Anzeigen als\" ändern", u'A',
     u"Siehe Hilfe für mehr Optionen", u"Change field \"Display as\"", u'D',
     u"See help for further options"},
    {u"frmChange", u"CheckBoxCommaDisplayAs", u"Mit Komma", u'o',
     u"Fügt zwischen Vor- und Nachname ein Komma ein", u"With comma", u'o',
     u"Inserts a comma between first- and last name"},
    {u"frmChange", u"CheckBoxTitleDisplayAs", u"Mit Anrede", u'r',
     u"Stellt dem Feld \"Anzeigen als\" die Anrede voran", u"With title", u'l',
     u"Place the title in front of the field \"Display as\""},
    {u"frmChange", u"CheckBoxAllEMails", u"Alle 3 E-Mailadressen ändern", u'E',
     u"Ändert \"Anzeigen als\" für alle 3 E-Mail-Addressen", u"Change all 3 email addresses", u'e',
     u"Change the display name for all 3 email addresses"},
    {u"frmChange", u"CheckBoxWarnings", u"Warnungen anzeigen", u'W', u"", u"Show warnings", u'S',
     u""},
    {u"frmChange", u"CheckBoxConfirm", u"Jede Änderung bestätigen", u'J',
     u"Zeigt ein Dialogfeld zu jedem Kontakt an", u"Confirm changes", u'C',
     u"Shows a dialog for each contact"},
    {u"frmChange", u"CheckBoxAutoChange", u"Kontakte automatisch ändern", u'K',
     u"Ändert die ausgewählten Felder beim Speichern eines Kontakts",
     u"Change contacts automatically", u'n', u"Change the selected fields by saving a contact"},
    {u"frmChange", u"CheckBoxMenuBar", u"Menüleiste erstellen", u'M',
     u"Wenn deaktiviert, wird ein Menüpunkt \"Orvel-Tools\" erstellt", u"Create Menubar", u'M',
     u"If not activated a menuitem \"Orvel-Tools\" will be created"},
    {u"frmChange", u"CheckBoxDeletePreviewFiles", u"Vorschaudateien löschen", u'l',
     u"Löscht bei Programmende alle Vorschaudateien", u"Delete preview files", u'D',
     u"Preview files will be deleted after closing the program"},
    {u"frmChange", u"LabelPreview", u"Vorschau in:", u'o', u"", u"Preview in:", u'v', u""},
    {u"frmChange", u"CommandButtonPreview", u"", 0, u"Vorschau", u"", 0, u"Preview"},
    {u"frmChange", u"CommandButtonRun", u"", 0, u"Bearbeitung starten", u"", 0, u"Start process"},
    {u"frmChange", u"CommandButtonInfo", u"", 0, u"Info und weitere Funktionen", u"", 0,
     u"Info and further functions"},
    {u"frmChange", u"CommandButtonHelp", u"", 0, u"Programmhilfe", u"", 0, u"Help"},
    {u"frmChange", u"CommandButtonExit", u"", 0, u"Beenden", u"", 0, u"Close"},
    {u"frmChange", u"CommandButtonUserSettings", u"", 0, u"Einstellungen...", u"", 0,
     u"Settings..."},
    {u"frmChange", u"CommandButtonUndo", u"Letzten Lauf rückgängig machen", 0,
     u"Stellt wieder her, was der letzte Lauf geändert hat", u"Undo last run", 0,
     u"Restores what the last run changed"},

    // The Display-as dialog.
    {u"frmDisplayAs", u"", u"Erweiterte Einstellungen", 0, u"", u"Advanced Settings", 0, u""},
    {u"frmDisplayAs", u"FrameDisplayAs", u"Einstellungen für \"Anzeigen als\"", 0, u"",
     u"Settings for \"Display as\"", 0, u""},
    {u"frmDisplayAs", u"OptionButtonNameAndEmail", u"Name und E-Mailadresse (Standard)", u'u', u"",
     u"Name and e-mail address (Default)", u'a', u""},
    {u"frmDisplayAs", u"OptionButtonNameOnly", u"Nur Name", u'N', u"", u"Name only", u'N', u""},
    {u"frmDisplayAs", u"OptionButtonEmailOnly", u"Nur E-Mailadresse", u'E', u"",
     u"E-mail address only", u'E', u""},
    {u"frmDisplayAs", u"CheckBoxCompany", u"Firma anzeigen bei Formaten mit \"Firma\"", u'F', u"",
     u"Show company in formats with \"Company\"", u'c', u""},
    {u"frmDisplayAs", u"CommandButtonExit", u"", 0, u"Schließen", u"", 0, u"Close"},
    {u"frmDisplayAs", u"CommandButtonHelp", u"", 0, u"Hilfe anzeigen", u"", 0, u"Show help"},

    // The field assignment dialog.
    {u"frmAssignNames", u"", u"Vor-/ Nachname zuordnen", 0, u"", u"Assign names", 0, u""},
    {u"frmAssignNames", u"LabelHint",
     u"Bitte geben Sie an, welchen Inhalt die Felder Vor- und Nachname im Moment haben. Bei der "
     u"Bear-beitung werden diese dann korrigiert.",
     0, u"",
     u"Please indicate which contents the fields first name and last name have right now. "
     u"During the process these will be corrected if needed.",
     0, u""},
    {u"frmAssignNames", u"FrameSource", u"Ist-Zustand", 0, u"", u"Actual condition", 0, u""},
    {u"frmAssignNames", u"LabelFirstName", u"Feld Vorname:", u'V', u"", u"Field first name", u'f',
     u""},
    {u"frmAssignNames", u"LabelLastName", u"Feld Nachname:", u'N', u"", u"Field last name", u'l',
     u""},
    {u"frmAssignNames", u"FrameOptions", u"Optionen", 0, u"", u"Options", 0, u""},
    {u"frmAssignNames", u"CheckBoxIgnore", u"Kontakte mit Anrede ignorieren", u'K',
     u"Kontakte mit Anrede werden nicht bearbeitet", u"Ignore contacts with title", u'I',
     u"Contacts with a title will not be changed"},
    {u"frmAssignNames", u"CheckBoxAskName", u"Im Zweifelsfall nachfragen", u'Z', u"",
     u"Ask me in the case of doubt", u'A', u""},
    {u"frmAssignNames", u"CommandButtonExit", u"", 0, u"Schließen", u"", 0, u"Close"},

    // The template dialog.
    {u"frmUser", u"", u"Benutzerdefiniertes Format", 0, u"", u"User defined format", 0, u""},
    {u"frmUser", u"LabelFields", u"Feldauswahl:", 0, u"", u"Fields:", 0, u""},
    {u"frmUser", u"LabelFormat", u"Format für \"Speichern unter\":", 0, u"",
     u"Format for \"File As\":", 0, u""},
    {u"frmUser", u"LabelHint", u"Feldnamen bitte immer in %-Zeichen einschließen", 0, u"",
     u"Please always enclose field names in % signs", 0, u""},
    {u"frmUser", u"CommandButtonInsert", u"", 0, u"Einfügen", u"", 0, u"Insert"},
    {u"frmUser", u"CommandButtonExit", u"", 0, u"Schliessen", u"", 0, u"Close"},
    {u"frmUser", u"CommandButtonHelp", u"", 0, u"Hilfe", u"", 0, u"Help"},

    // The list dialog of the category filter speaks German only.
    {u"frmCategories", u"", u"Kategorieauswahl", 0, u"", u"Kategorieauswahl", 0, u""},
    {u"frmCategories", u"CommandButtonSave", u"", 0, u"Auswahl bestätigen", u"", 0,
     u"Auswahl bestätigen"},
    {u"frmCategories", u"CommandButtonExit", u"", 0, u"Abbrechen", u"", 0, u"Abbrechen"},

    // The name question. Its two answers show the word asked about once the question is
    // put; these are the captions the form starts with.
    {u"frmAskName", u"", u"Vor- und Nachname zuordnen", 0, u"", u"Assign first- and last name", 0,
     u""},
    {u"frmAskName", u"OptionButtonYes", u"Ja, Nachname", u'J', u"", u"Yes, last name", u'Y', u""},
    {u"frmAskName", u"OptionButtonNo", u"Nein, Vorname", u'N', u"", u"No, first name", u'N', u""},
    {u"frmAskName", u"CommandButtonSkip", u"", 0, u"Überspringen", u"", 0, u"Skip"},
    {u"frmAskName", u"CommandButtonCancel", u"", 0, u"Abbrechen", u"", 0, u"Cancel"},
    {u"frmAskName", u"CommandButtonHelp", u"", 0, u"Programmhilfe", u"", 0, u"Help"},

    // The salutation question; its window title is the caller's.
    {u"frmAskTitle", u"OptionButtonCompany", u"Firma", u'F', u"", u"Company", u'C', u""},
    {u"frmAskTitle", u"OptionButtonMan", u"Herr", u'H', u"", u"Mr.", u'M', u""},
    {u"frmAskTitle", u"OptionButtonWoman", u"Frau", u'r', u"", u"Ms.", u's', u""},
    {u"frmAskTitle", u"OptionButtonFamily", u"Familie", u'a', u"", u"Family", u'a', u""},
    {u"frmAskTitle", u"#UserTitleTip", u"Benutzerdefinierte Anrede eingeben oder auswählen", 0, u"",
     u"Enter or choose an userdefined title here", 0, u""},
    {u"frmAskTitle", u"#UserTitleTipEmpty", u"Benutzerdefinierte Anrede eingeben", 0, u"",
     u"Enter an userdefined title here", 0, u""},
    {u"frmAskTitle", u"CommandButtonDelete", u"", 0, u"Anrede löschen", u"", 0, u"Delete title"},
    {u"frmAskTitle", u"CommandButtonSkip", u"", 0, u"Überspringen", u"", 0, u"Skip"},
    {u"frmAskTitle", u"CommandButtonCancel", u"", 0, u"Abbrechen", u"", 0, u"Cancel"},
    {u"frmAskTitle", u"CommandButtonHelp", u"", 0, u"Programmhilfe", u"", 0, u"Help"},

    // The progress window; its title, lines and buttons are the run's progress model's.
    {u"frmStatus", u"ProgressBar", u"", 0, u"Zeigt den Fortschritt an", u"", 0,
     u"Zeigt den Fortschritt an"},

    // The information window behind the main dialog's Info button.
    {u"frmInfo", u"", u"Info", 0, u"", u"Info", 0, u""},
    {u"frmInfo", u"LabelProduct", u"Quillmend", 0, u"", u"Quillmend", 0, u""},
    {u"frmInfo", u"LabelDescription",
     u"Bringt die Namensfelder Ihrer Kontakte in eine einheitliche Form: Vor- und Nachname, "
     u"Anrede, \"Speichern unter\" und \"Anzeigen als\".",
     0, u"",
     u"Brings the name fields of your contacts into one consistent shape: first and last "
     u"name, title, \"File as\" and \"Display as\".",
     0, u""},
    {u"frmInfo", u"#Version", u"Version", 0, u"", u"Version", 0, u""},
    {u"frmInfo", u"#Language", u"Sprache: Deutsch", 0, u"", u"Language: English", 0, u""},
    {u"frmInfo", u"CommandButtonHelp", u"", 0, u"Programmhilfe", u"", 0, u"Help"},
    {u"frmInfo", u"CommandButtonExit", u"", 0, u"Schließen", u"", 0, u"Close"},

    // The desktop's error reporter.
    {u"ErrorReporter", u"", u"Quillmend - Fehler", 0, u"", u"Quillmend - Error", 0, u""},
    {u"ErrorReporter", u"#Intro", u"Bei der Bearbeitung ist ein Fehler aufgetreten.", 0, u"",
     u"An error occurred while processing.", 0, u""},
    {u"ErrorReporter", u"#Procedure", u"Prozedur:", 0, u"", u"Procedure:", 0, u""},
    {u"ErrorReporter", u"#Number", u"Fehlernummer:", 0, u"", u"Error number:", 0, u""},
    {u"ErrorReporter", u"#Description", u"Beschreibung:", 0, u"", u"Description:", 0, u""},
    {u"ErrorReporter", u"#Line", u"Zeile:", 0, u"", u"Line:", 0, u""},
    {u"ErrorReporter", u"ButtonEnd", u"Prozedur beenden", u'b', u"", u"End procedure", u'E', u""},
    {u"ErrorReporter", u"ButtonContinue", u"Fortsetzen", u'F', u"", u"Continue", u'C', u""},
};

// Searches linearly in table order, and the first row whose form and control both match wins. A
// later row with the same pair would never be found. The comparison is by content and
// case-sensitive, so "frmchange" finds nothing.
const TextRow *findRow(QStringView formName, QStringView controlName)
{
    const auto it = std::find_if(std::begin(Rows), std::end(Rows), [&](const TextRow &row) {
        return row.form == formName && row.control == controlName;
    });
    // A pointer into the static table, valid for the whole program run; null when no row matches.
    return it == std::end(Rows) ? nullptr : it;
}

} // namespace

// Example: frmChange and Page1 in German give caption "Bearbeitung", letter 'b' and an empty tool
// tip. An unknown pair gives a default ControlTexts with empty strings and a null letter.
ControlTexts controlTexts(QStringView formName, QStringView controlName, const QString &language)
{
    const TextRow *row = findRow(formName, controlName);
    if (!row)
        return {};
    // Whatever isGerman rejects gets the English half, whatever the language text is.
    if (isGerman(language))
        return {row->germanCaption.toString(), QChar(row->germanAccelerator),
                row->germanToolTip.toString()};
    return {row->englishCaption.toString(), QChar(row->englishAccelerator),
            row->englishToolTip.toString()};
}

// This is needed because a real row can hold only empty texts in the parts a caller reads. For
// example, frmStatus ProgressBar has no caption, so an empty result from controlTexts alone cannot
// tell "no row" from "row with nothing".
bool hasControlTexts(QStringView formName, QStringView controlName)
{
    return findRow(formName, controlName) != nullptr;
}

// The empty view matches the row whose control name is the empty literal, because views compare by
// content. A form without such a row, like frmAskTitle, gets an empty title.
QString formCaption(QStringView formName, const QString &language)
{
    return controlTexts(formName, {}, language).caption;
}

// Example: "R&D" with letter 'd' first becomes "R&&D". The loop skips the doubled pair at 1 and 2,
// finds 'D' at 3 and inserts there, giving "R&&&D". That shows as "R&D" with D underlined.
QString withAccelerator(const QString &caption, QChar accelerator)
{
    QString escaped = caption;
    // Doubling comes first, so that the loop below sees every literal ampersand as a pair it can
    // step over.
    escaped.replace(u'&', QStringLiteral("&&"));
    if (accelerator.isNull())
        return escaped;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped.at(i) == u'&') {
            // Together with the loop's own increment, this steps past both characters of a doubled
            // pair.
            ++i; // an escaped ampersand is never the mnemonic
            continue;
        }
        // Only the first match is marked. With "Bearbeitung" and 'b', the capital B at 0 matches
        // after case folding, giving "&Bearbeitung".
        if (escaped.at(i).toCaseFolded() == accelerator.toCaseFolded())
            return escaped.insert(i, u'&');
    }
    // When no letter of the caption matches, the label keeps its escaped ampersands but has no
    // mnemonic.
    return escaped;
}

} // namespace quillmend::ui
