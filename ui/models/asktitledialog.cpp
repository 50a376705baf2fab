/*
 * Drives the frmAskTitle salutation dialog. Four fixed option buttons answer with a fixed English
 * word, while a fifth answers with a title typed into or picked from a combo box. The combo's list
 * and text are read from settings keys chosen by language, and the text is saved on every edit. A
 * title that is answered is remembered in the store, and the delete button removes the current
 * text from the list and saves it. updateHint keeps the hint label and tooltips in step with
 * whether the list or the text is empty, and mLanguage from load is used by every later save.
 */
#include "ui/models/asktitledialog.h"

#include "core/dialogstate.h"
#include "core/errorreporter.h"
#include "core/language.h"
#include "core/settings.h"
#include "ui/messages.h"

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

const QString ComboBoxUserTitle = u"ComboBoxUserTitle"_s;
const QString OptionButtonUserTitle = u"OptionButtonUserTitle"_s;
const QString LabelUserTitleHint = u"LabelUserTitleHint"_s;

// Non-German languages share the English keys, both for the list here and for the text in textKey.
const SettingKey &listKey(const QString &language)
{
    return isGerman(language) ? Key::UserTitlesGerman : Key::UserTitlesEnglish;
}

const SettingKey &textKey(const QString &language)
{
    return isGerman(language) ? Key::ComboBoxUserTitleGerman : Key::ComboBoxUserTitleEnglish;
}

} // namespace

// ChoiceButtons and ChoiceAnswers are parallel: index i of one belongs to index i of the other.
// For example, OptionButtonWoman at 2 answers "Woman".
const QStringList AskTitleDialog::ChoiceButtons{u"OptionButtonCompany"_s, u"OptionButtonMan"_s,
                                                u"OptionButtonWoman"_s, u"OptionButtonFamily"_s};
const QStringList AskTitleDialog::ChoiceAnswers{u"Company"_s, u"Man"_s, u"Woman"_s, u"Family"_s};

AskTitleDialog::AskTitleDialog(std::function<void()> showHelp)
    : QuestionDialog(u"frmAskTitle"_s, u"FrameTitle"_s, Key::frmAskTitle, std::move(showHelp))
{
    for (const QString &name : ChoiceButtons)
        declare(name);
    for (const QStringView name : {u"OptionButtonUserTitle", u"ComboBoxUserTitle",
                                   u"LabelUserTitleHint", u"CommandButtonDelete"})
        declare(name.toString());
}

bool AskTitleDialog::load(const TitleQuestion &question)
{
    if (!open(question.language, question.caption, question.info,
              {question.contactText, question.folderPath, question.contactDetails.text()}))
        return false;
    // Kept for the later saves, hints and messages, which all run after load.
    mLanguage = question.language;
    {
        // Only the filling runs inside this guard's scope; updateHint and notifyChanged run after
        // it ends.
        LoadingGuard filling;
        edit(ComboBoxUserTitle).list = userTitles(Settings::store(), mLanguage);
        edit(ComboBoxUserTitle).text = GetSetting(textKey(mLanguage));
    }
    updateHint();
    notifyChanged();
    return true;
}

void AskTitleDialog::updateHint()
{
    const ControlState &combo = control(ComboBoxUserTitle);
    const bool listEmpty = combo.list.isEmpty();
    // The tip text comes from the form's control texts, using a separate entry when the list is
    // empty.
    const QString tip =
        controlTexts(formName(), listEmpty ? u"#UserTitleTipEmpty" : u"#UserTitleTip", mLanguage)
            .caption;
    edit(OptionButtonUserTitle).toolTip = tip;
    edit(ComboBoxUserTitle).toolTip = tip;
    edit(LabelUserTitleHint).caption = tip;
    // The label shows when there is no list or no text yet. Once the list has entries and the text
    // is filled, it is hidden.
    edit(LabelUserTitleHint).visible = listEmpty || combo.text.isEmpty();
}

void AskTitleDialog::valueChanged(const QString &name)
{
    // Ignored while loading, and when a button is cleared rather than set.
    if (SharedState::dialog().loading || !control(name).value)
        return;
    // indexOf gives -1 for names that are not fixed choices, which sends them on to the user-title
    // check.
    const qsizetype choice = ChoiceButtons.indexOf(name);
    if (choice >= 0)
        answerWith(ChoiceAnswers.at(choice));
    else if (name == OptionButtonUserTitle)
        chooseUserTitle();
}

void AskTitleDialog::textChanged(const QString &name)
{
    if (name != ComboBoxUserTitle || SharedState::dialog().loading)
        return;
    // The trimmed text is saved on each edit, and any edit hides the hint until updateHint runs
    // again.
    mSettingWrites.save(textKey(mLanguage), control(ComboBoxUserTitle).text.trimmed(), mLanguage);
    edit(LabelUserTitleHint).visible = false;
}

void AskTitleDialog::storeList()
{
    // The list is stored as one string joined by ";". For example, {"Dr.", "Prof."} gives
    // "Dr.;Prof.".
    mSettingWrites.save(listKey(mLanguage), control(ComboBoxUserTitle).list.join(u';'), mLanguage);
}

void AskTitleDialog::chooseUserTitle()
{
    const QString title = control(ComboBoxUserTitle).text.trimmed();
    // An empty title does not answer: the user is told, focus moves to the combo, and the option
    // is cleared so it can be chosen again.
    if (title.isEmpty()) {
        (void)Dialogs::service().messageBox(
            Messages::enterUserTitleFirst(mLanguage, control(ComboBoxUserTitle).list.isEmpty()));
        setFocus(ComboBoxUserTitle);
        LoadingGuard quiet;
        setValue(OptionButtonUserTitle, false);
        return;
    }
    // The title is remembered before answering, so it is in the store the next time the list is
    // loaded.
    rememberUserTitle(Settings::store(), mLanguage, title);
    answerWith(title);
}

void AskTitleDialog::deleteUserTitle()
{
    ControlState &combo = edit(ComboBoxUserTitle);
    // Only the first entry exactly equal to the untrimmed text is removed. When none matches, the
    // list stays as it is but is still cleared from the combo text and saved.
    const qsizetype at = combo.list.indexOf(combo.text);
    if (at >= 0)
        combo.list.removeAt(at);
    setText(ComboBoxUserTitle, QString());
    storeList();
    updateHint();
}

void AskTitleDialog::clicked(const QString &name)
{
    if (name == u"CommandButtonDelete")
        deleteUserTitle();
    else
        (void)commonButtonClicked(name);
}

} // namespace quillmend::ui
