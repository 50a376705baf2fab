#pragma once

#include "ui/views/formwindow.h"

namespace quillmend::ui {

class ChangeDialog;

// The main dialog's window: the three pages of options on the left, the five picture
// buttons on the right.
class ChangeDialogView final : public FormWindow
{
public:
    ChangeDialogView(ChangeDialog &model, QWidget *owner = nullptr);

protected:
    // A run takes the close box away until it has ended.
    void refreshed() override;
};

} // namespace quillmend::ui
