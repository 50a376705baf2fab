/*
 * Checks the text helpers of the user interface: where withAccelerator puts the ampersand of an
 * access key, how controlTexts picks a caption and accelerator by language name, and which window
 * title formCaption gives each form in German and English.
 */
#include "ui/texts.h"

#include <gtest/gtest.h>

using namespace quillmend::ui;
using namespace Qt::StringLiterals;

// Bearbeitung with b shows that the match ignores case and takes the first hit, the B at index 0
// rather than the b at 3. In Time&Expenses with e, the e at index 3 is marked and the caption's
// own ampersand is doubled, so it shows as a literal character.
TEST(TextsTest, AcceleratorMarksTheFirstMatchingLetterInAnyCase)
{
    const struct
    {
        const char *name;
        QString caption;
        QChar accelerator;
        QString label;
    } cases[] = {
        {"first letter", u"Bearbeitung"_s, u'b', u"&Bearbeitung"_s},
        {"inside a word", u"Nur aktueller Ordner"_s, u'k', u"Nur a&ktueller Ordner"_s},
        {"first of several", u"Settings"_s, u'i', u"Sett&ings"_s},
        {"umlaut caption", u"Menüleiste erstellen"_s, u'M', u"&Menüleiste erstellen"_s},
        {"no accelerator", u"Auswahl"_s, QChar(), u"Auswahl"_s},
        {"letter not in caption", u"OR"_s, u'x', u"OR"_s},
        {"ampersand kept visible", u"Time&Expenses"_s, u'e', u"Tim&e&&Expenses"_s},
    };
    for (const auto &row : cases)
        EXPECT_EQ(withAccelerator(row.caption, row.accelerator), row.label) << row.name;
}

// Only the exact name German selects German, and Klingon falls back to English. Lower-case german
// also gets S, the English accelerator of Show warnings, so the name is matched with case.
TEST(TextsTest, LanguageTextSelectsGermanOnlyForGerman)
{
    EXPECT_EQ(controlTexts(u"frmChange", u"CheckBoxWarnings", u"German"_s).caption,
              u"Warnungen anzeigen"_s);
    EXPECT_EQ(controlTexts(u"frmChange", u"CheckBoxWarnings", u"English"_s).caption,
              u"Show warnings"_s);
    EXPECT_EQ(controlTexts(u"frmChange", u"CheckBoxWarnings", u"Klingon"_s).caption,
              u"Show warnings"_s);
    EXPECT_EQ(controlTexts(u"frmChange", u"CheckBoxWarnings", u"german"_s).accelerator, u'S');
}

// frmCategories keeps its German title in English, and frmChange's title ends in a space; anything
// that finds a window by title must use these strings exactly.
TEST(TextsTest, WindowTitlesByWhichWindowsAreFound)
{
    const struct
    {
        const char16_t *form;
        QString german;
        QString english;
    } cases[] = {
        {u"frmChange", u"Quillmend "_s, u"Quillmend "_s},
        {u"frmDisplayAs", u"Erweiterte Einstellungen"_s, u"Advanced Settings"_s},
        {u"frmAssignNames", u"Vor-/ Nachname zuordnen"_s, u"Assign names"_s},
        {u"frmUser", u"Benutzerdefiniertes Format"_s, u"User defined format"_s},
        {u"frmCategories", u"Kategorieauswahl"_s, u"Kategorieauswahl"_s},
        {u"frmAskName", u"Vor- und Nachname zuordnen"_s, u"Assign first- and last name"_s},
    };
    for (const auto &row : cases) {
        EXPECT_EQ(formCaption(row.form, u"German"_s), row.german);
        EXPECT_EQ(formCaption(row.form, u"English"_s), row.english);
    }
}
