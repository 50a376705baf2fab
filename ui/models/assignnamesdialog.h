#pragma once

#include "ui/models/formmodel.h"
#include "ui/models/settingwrites.h"

#include <functional>

namespace quillmend::ui {

// The field assignment dialog `frmAssignNames`: what the first-name and the last-name
// field of the contacts hold right now, and the two options of the name assignment.
// The two declarations are kept from contradicting each other: one undetermined makes the
// other undetermined too, and two equal set values cannot be closed on.
class AssignNamesDialog final : public FormModel
{
public:
    struct Hooks
    {
        // Switches the main dialog's CheckBoxAssignNames off without its handler running.
        std::function<void()> switchOffAssignNames;
        std::function<void()> showHelp;
    };

    explicit AssignNamesDialog(Hooks hooks = {});

    // UserForm_Initialize; false when the dialog was already set up.
    [[nodiscard]] bool load(const QString &language);
    // The closing check; false keeps the dialog open.
    [[nodiscard]] bool queryClose(bool byUser) override;
    void terminate() override;

    // The entries of the two lists in a language, the empty entry last.
    [[nodiscard]] static QStringList firstNameEntries(const QString &language);
    [[nodiscard]] static QStringList lastNameEntries(const QString &language);

protected:
    void valueChanged(const QString &name) override;
    void textChanged(const QString &name) override;
    void clicked(const QString &name) override;

private:
    void comboBoxChanged(const QString &changed, const QString &other, const QString &source);
    void switchOff();

    Hooks mHooks;
    QString mLanguage;
    SettingWrites mSettingWrites;
};

} // namespace quillmend::ui
