#pragma once

#include "core/dialogservice.h"

class QMessageBox;
class QWidget;

namespace quillmend::ui {

// The dialog service of the desktop: message boxes with the requested icon, buttons,
// preselected button and title, and the category choices (the host's own dialog, or the
// product's list when a master list is given).
class QtDialogService final : public DialogService
{
public:
    [[nodiscard]] MessageAnswer messageBox(const MessageRequest &request) override;
    [[nodiscard]] std::optional<QString> chooseCategories(const QString &categories,
                                                          const QStringList &masterList) override;
    [[nodiscard]] std::optional<QString>
    chooseItemCategories(const QString &categories, const QStringList &masterList) override;
};

// Fills a box with the request's text, title, icon, buttons and preselected button.
void showMessage(QMessageBox &box, const MessageRequest &request);

// The window the service's dialogs belong to: the active one.
[[nodiscard]] QWidget *dialogOwner();

} // namespace quillmend::ui
