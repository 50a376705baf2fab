#pragma once

#include "addin/addininterfaces.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

namespace quillmend::testing {

// An add-in the tests load into the shell in place of the product: it hands over the ribbon
// definition it is given, answers its callbacks by name and writes down every call the host
// makes, into a log that several test add-ins may share.
class TestAddIn final : public addin::ComAddInObject
{
public:
    TestAddIn(QString name, std::shared_ptr<QStringList> log)
        : mName(std::move(name))
        , mLog(std::move(log))
    {}

    // The definition for the main windows' ribbon.
    QString explorerRibbon;
    // Run at the end of OnStartupComplete with the application of the connection.
    std::function<void(const host::ApplicationPtr &)> startupComplete;
    // Run by the callback "OnButton" after it was noted.
    std::function<void(const addin::RibbonControl &)> action;
    // The picture the callback "GetPicture" answers.
    QImage picture;

    void OnConnection(const host::ApplicationPtr &Application, addin::ConnectMode mode) override;
    void OnDisconnection(addin::DisconnectMode mode) override;
    void OnAddInsUpdate() override;
    void OnStartupComplete() override;
    void OnBeginShutdown() override;
    [[nodiscard]] QString GetCustomUI(const QString &RibbonID) override;
    [[nodiscard]] Status invokeAction(const QString &callback,
                                      const addin::RibbonControl &control) override;
    [[nodiscard]] Result<std::optional<QImage>>
    invokeImage(const QString &callback, const addin::RibbonControl &control) override;

    [[nodiscard]] const host::ApplicationPtr &application() const { return mApplication; }

private:
    void note(const QString &entry) { mLog->append(mName + u' ' + entry); }

    QString mName;
    std::shared_ptr<QStringList> mLog;
    host::ApplicationPtr mApplication;
};

} // namespace quillmend::testing
