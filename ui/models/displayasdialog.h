#pragma once

#include "ui/models/formmodel.h"
#include "ui/models/settingwrites.h"

#include <functional>

namespace quillmend::ui {

// The Display-as dialog `frmDisplayAs`: which form the e-mail display names take (name and
// address, name only, address only) and whether the company is shown in the orders that
// hold one. The company only matters without the address, so it is cleared and stored off
// whenever name and address are chosen.
class DisplayAsDialog final : public FormModel
{
public:
    explicit DisplayAsDialog(std::function<void()> showHelp = {});

    // Loading; false when the dialog was already set up (its key reads "visible").
    [[nodiscard]] bool load(const QString &language);
    void terminate() override;

protected:
    void valueChanged(const QString &name) override;
    void clicked(const QString &name) override;

private:
    void applyCompanyRule();

    std::function<void()> mShowHelp;
    QString mLanguage;
    SettingWrites mSettingWrites;
};

} // namespace quillmend::ui
