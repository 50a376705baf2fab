#pragma once

#include "ui/models/formmodel.h"
#include "ui/models/settingwrites.h"

#include <functional>

namespace quillmend::ui {

// The template dialog `frmUser`: the user's own "File as" template, edited in a text box,
// with a catalogue of field names that a button inserts at the caret as placeholders.
// Every keystroke is stored at once.
class UserFormatDialog final : public FormModel
{
public:
    struct Hooks
    {
        // GetFieldList of the current language, split into its entries.
        std::function<QStringList()> fieldList;
        std::function<void()> showHelp;
    };

    explicit UserFormatDialog(Hooks hooks = {});

    // ShowFrmUser. `windowExists`: the window of the last opening is still there, so a
    // "visible" key can be trusted.
    [[nodiscard]] OpenOutcome ShowFrmUser(const QString &language, bool windowExists);
    // Escape in the template closes the dialog.
    void escapePressed();
    // ExitUserForm.
    [[nodiscard]] bool queryClose(bool byUser) override;
    void terminate() override;

protected:
    void textChanged(const QString &name) override;
    void clicked(const QString &name) override;

private:
    void insertField();

    Hooks mHooks;
    QString mLanguage;
    SettingWrites mSettingWrites;
};

} // namespace quillmend::ui
