#pragma once

#include "ui/models/formmodel.h"

#include <optional>

namespace quillmend::ui {

// The add-in's own category list `frmCategories`, for hosts without a category dialog of
// their own: the master list with the stored filter categories selected. Saving stores the
// selection as the filter list; closing otherwise stores nothing.
class CategoriesDialog final : public FormModel
{
public:
    CategoriesDialog();

    // UserForm_Initialize with the list in the order to show and the stored filter list.
    void initialize(const QStringList &categories, const QString &storedList);
    // The list saved, or nothing when the dialog was left without saving.
    [[nodiscard]] const std::optional<QString> &saved() const { return mSaved; }
    void terminate() override;

protected:
    void clicked(const QString &name) override;

private:
    std::optional<QString> mSaved;
};

} // namespace quillmend::ui
