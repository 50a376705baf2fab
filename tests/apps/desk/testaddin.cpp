/*
 * Implements the test add-in's host callbacks. Each one appends its call and arguments to the
 * shared log through note, prefixed with the add-in's name, so tests can check which calls came
 * and in what order. OnConnection keeps the application until OnBeginShutdown drops it, and
 * OnStartupComplete hands it to the test's hook. Callbacks by name answer only "OnButton" and
 * "GetPicture"; any other name gets the host's not-supported error.
 */
#include "testaddin.h"

#include "core/host/hosterror.h"

using namespace Qt::StringLiterals;

namespace quillmend::testing {

void TestAddIn::OnConnection(const host::ApplicationPtr &Application, addin::ConnectMode mode)
{
    mApplication = Application;
    // The mode is logged as its integer value.
    note(u"OnConnection "_s + QString::number(int(mode)));
}

void TestAddIn::OnDisconnection(addin::DisconnectMode mode)
{
    note(u"OnDisconnection "_s + QString::number(int(mode)));
}

void TestAddIn::OnAddInsUpdate()
{
    note(u"OnAddInsUpdate"_s);
}

void TestAddIn::OnStartupComplete()
{
    note(u"OnStartupComplete"_s);
    if (startupComplete)
        startupComplete(mApplication);
}

void TestAddIn::OnBeginShutdown()
{
    note(u"OnBeginShutdown"_s);
    // Reset after the note, so application() is empty once shutdown has begun.
    mApplication.reset();
}

QString TestAddIn::GetCustomUI(const QString &RibbonID)
{
    note(u"GetCustomUI "_s + RibbonID);
    // Only the explorer ribbon gets a definition; any other ribbon ID gets an empty string.
    return RibbonID == u"Microsoft.Outlook.Explorer" ? explorerRibbon : QString();
}

Status TestAddIn::invokeAction(const QString &callback, const addin::RibbonControl &control)
{
    // The name is checked before noting, so an unsupported callback leaves no log entry.
    if (callback != u"OnButton")
        return host::notSupported(callback);
    note(u"action "_s + control.Id + u' ' + control.Tag);
    if (action)
        action(control);
    return {};
}

Result<std::optional<QImage>> TestAddIn::invokeImage(const QString &callback,
                                                     const addin::RibbonControl &control)
{
    if (callback != u"GetPicture")
        return host::notSupported(callback);
    note(u"image "_s + control.Id);
    // An image is always returned, a null QImage when the test set no picture.
    return std::optional<QImage>(picture);
}

} // namespace quillmend::testing
