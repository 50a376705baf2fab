#pragma once

#include "addin/addininterfaces.h"

#include <memory>

namespace quillmend::addin {

class ApplicationWrapper;

// The add-in object the host loads. Connection chooses the language and clears what an
// earlier run left; start-up takes the add-in's version and starts tracking the host's main
// windows, the first of which does the one-time start-up work; shutdown lets go of the
// trackers, the secure session and the host application, in that order. Besides the host's
// two interfaces it offers the public methods other programs and the ribbon call.
class ComAddIn final : public ComAddInObject
{
public:
    ComAddIn();
    ~ComAddIn() override;
    ComAddIn(const ComAddIn &) = delete;
    ComAddIn &operator=(const ComAddIn &) = delete;

    void OnConnection(const host::ApplicationPtr &Application, ConnectMode mode) override;
    void OnDisconnection(DisconnectMode) override {}
    void OnAddInsUpdate() override {}
    void OnStartupComplete() override;
    void OnBeginShutdown() override;

    [[nodiscard]] QString GetCustomUI(const QString &RibbonID) override;
    [[nodiscard]] Status invokeAction(const QString &callback,
                                      const RibbonControl &control) override;
    [[nodiscard]] Result<std::optional<QImage>> invokeImage(const QString &callback,
                                                            const RibbonControl &control) override;

    // The ribbon button's onAction: opens the main dialog.
    void RibbonHandler(const RibbonControl &Ctrl);
    // The ribbon button's getImage: the program picture, or nothing when it cannot be loaded.
    [[nodiscard]] std::optional<QImage> ImageHandler(const RibbonControl &Ctrl);
    // For other programs: changes one contact as if it had been saved from its form.
    void ConvertContact_Extern(const host::ItemPtr &contactItem);
    // For other programs: stores the language text and relabels the open dialogs.
    void CallSetLanguage(const QString &languageText);

    // The application wrapper; null before start-up and after shutdown.
    [[nodiscard]] const ApplicationWrapper *applicationWrapper() const
    {
        return mApplication.get();
    }

private:
    std::unique_ptr<ApplicationWrapper> mApplication;
};

} // namespace quillmend::addin
