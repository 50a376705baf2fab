#pragma once

#include "addin/addininterfaces.h"

#include <functional>

class QWidget;

namespace quillmend::ui {
class DesktopForms;
}

namespace quillmend::desk {

// What the add-in opens and finds in the desktop shell: the forms of the desktop, the
// windows by their titles, and the active main window.
class DeskFrontEnd final : public addin::AddInFrontEnd
{
public:
    DeskFrontEnd(ui::DesktopForms &forms, std::function<QWidget *()> activeMainWindow)
        : mForms(forms)
        , mActiveMainWindow(std::move(activeMainWindow))
    {}

    void ShowFrmChange() override;
    bool restoreWindow(const QString &title) override;
    void CallSetLanguage(const QString &languageText) override;
    [[nodiscard]] qint64 hostMainWindowHandle() const override;

private:
    ui::DesktopForms &mForms;
    std::function<QWidget *()> mActiveMainWindow;
};

} // namespace quillmend::desk
