// The automatic change of one contact saved from its form: the save with the add-in's change
// of the name fields and its own save, which the host runs while the first save raises
// `Write`; beside the same save with no add-in loaded.
#include "addin/addininterfaces.h"
#include "addin/addinregistration.h"
#include "batch/sessionparts.h"
#include "core/addinsession.h"
#include "core/componentregistry.h"
#include "core/dialogservice.h"
#include "core/host/contactitem.h"
#include "core/host/explorer.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "core/processwide.h"
#include "core/settings.h"
#include "engine/questions.h"
#include "store/securecomponents.h"
#include "store/storeapplication.h"
#include "store/storesession.h"

#include "bench/benchrow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

using namespace quillmend;
using namespace Qt::StringLiterals;

namespace {

constexpr int Saves = 200;

// Saves the contact many times, each time with a File as that its names do not give, so
// that the add-in always has something to change; the median of the saves.
double medianSaveMilliseconds(host::ContactItem &contact, const QString &expectFileAs)
{
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < Saves; ++i) {
        (void)contact.setLastName(u"Becker%1"_s.arg(i));
        (void)contact.setFileAs(u"unsorted"_s);
        timer.start();
        (void)contact.Save();
        times.append(timer.nsecsElapsed() / 1e6);
        const QString fileAs = contact.FileAs().valueOr({});
        if (!expectFileAs.isEmpty() && fileAs != expectFileAs.arg(i))
            qFatal("the save left File as \"%s\"", qPrintable(fileAs));
    }
    return bench::median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Settings::useStore(std::make_shared<SettingsStore>(dir.filePath(u"config/settings.conf"_s)));
    Dialogs::set(std::make_shared<ScriptedDialogService>());
    setQuestionDialogs(ProcessWide::session(), std::make_shared<FixedAnswerQuestions>());
    store::registerSecureComponents(ProcessWide::session().components(), [] {
        return std::dynamic_pointer_cast<const store::StoreApplication>(
            ProcessWide::session().application());
    });
    addin::registerAddInComponent(ComponentRegistry::instance());

    auto session = store::StoreSession::create(dir.filePath(u"profile"_s), {}).value();
    auto application = std::make_shared<store::StoreApplication>(session);
    auto contacts = session->GetDefaultFolder(host::DefaultFolder::Contacts).value();
    auto contact =
        std::dynamic_pointer_cast<host::ContactItem>(contacts->Items().value()->Add().value());
    (void)contact->setFirstName(u"Anna"_s);
    (void)contact->setLastName(u"Becker"_s);
    (void)contact->Save();
    (void)application->Explorers()->Add(contacts).value()->Activate();

    const double plain = medianSaveMilliseconds(*contact, {});

    auto addIn =
        ComponentRegistry::instance().create<addin::ComAddInObject>(addin::ProgId.toString());
    if (!addIn)
        qFatal("the add-in cannot be created");
    addIn->OnConnection(application, addin::ConnectMode::Startup);
    addIn->OnStartupComplete();
    auto inspectors =
        std::dynamic_pointer_cast<store::StoreInspectorCollection>(application->Inspectors());
    (void)inspectors->open(contact).value();

    const double automatic = medianSaveMilliseconds(*contact, u"Becker%1, Anna"_s);
    bench::print(
        {.measure = u"automatic change of one saved contact"_s,
         .size = u"1"_s,
         .figure = automatic,
         .unit = u"ms"_s,
         .better = bench::Better::Lower,
         .counterpart = u"the same save, no add-in loaded"_s,
         .counterpartFigure = plain,
         .note =
             u"median of %1 saves from an open form, each with a File as to correct"_s.arg(Saves)});

    addIn->OnBeginShutdown();
    addIn->OnDisconnection(addin::DisconnectMode::HostShutdown);
    store::unregisterSecureComponents(ProcessWide::session().components());
    return 0;
}
