#pragma once

#include "core/dialogservice.h"

#include <functional>

class QMessageBox;
class QWidget;

namespace quillmend::ui {

// The dialog service of the desktop: message boxes with the requested icon, buttons,
// preselected button and title; the category choices; the two question dialogs.
class QtDialogService final : public DialogService
{
public:
    // `showHelp` opens the help of a form by its name.
    explicit QtDialogService(std::function<void(const QString &formName)> showHelp = {});

    [[nodiscard]] MessageAnswer messageBox(const MessageRequest &request) override;
    [[nodiscard]] std::optional<QString> chooseCategories(const QString &categories,
                                                          const QStringList &masterList) override;
    [[nodiscard]] QString askName(const NameQuestion &question) override;
    [[nodiscard]] QString askTitle(const TitleQuestion &question) override;

private:
    std::function<void(const QString &formName)> mShowHelp;
};

// Fills a box with the request's text, title, icon, buttons and preselected button.
void showMessage(QMessageBox &box, const MessageRequest &request);

// The window the service's dialogs belong to: the active one.
[[nodiscard]] QWidget *dialogOwner();

} // namespace quillmend::ui
