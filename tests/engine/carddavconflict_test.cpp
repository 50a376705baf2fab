// A contact of an address book on a real Radicale server that another client changes between
// the moment the run read it and its save: the other change stays, and the contact is
// decided again on the server's copy.
#include "pipelinefixture.h"

#include "../support/radicaleserver.h"

#include "core/settingskeys.h"
#include "engine/changecontact.h"
#include "store/carddav/carddavconnection.h"
#include "store/carddav/carddavdiscovery.h"
#include "store/folderlocator.h"

#include <QCoreApplication>

#include <optional>

using namespace quillmend;
using namespace Qt::StringLiterals;
using quillmend::testsupport::RadicaleServer;

namespace {

QByteArray card(const QByteArray &given, const QByteArray &extra = {})
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:muster\r\nN:Muster;" + given + ";;;\r\nFN:" + given +
           " Muster\r\nX-EVOLUTION-FILE-AS:" + given + " Muster\r\n" + extra + "END:VCARD\r\n";
}

class CardDavConflictTest : public PipelineFixture
{};

TEST_F(CardDavConflictTest, AContactChangedOnItsServerMeanwhileIsDecidedAgainOnTheServersCopy)
{
    if (RadicaleServer::program().isEmpty())
        GTEST_SKIP() << "radicale is not installed; the CardDAV store is not tested";
    // The network waits in an event loop, which needs the application object.
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance())
        application.emplace(argc, argv);

    RadicaleServer server;
    ASSERT_TRUE(server.start());
    ASSERT_EQ(server.request("PROPFIND", u"/alice/"_s, {}, {{"Depth", "0"}}).status, 207);
    ASSERT_TRUE(server.makeAddressBook(u"family"_s, u"Family"_s));
    ASSERT_EQ(server.putCard(u"family"_s, u"muster.vcf"_s, card("Hans")).status, 201);

    startHost();
    onlyStages(false, false, false, true, false);
    set(Key::Preview, false);
    QFile password(mDir.filePath(u"password"_s));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    ASSERT_GT(password.write(RadicaleServer::Password), 0);
    password.close();
    ASSERT_TRUE(password.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

    store::StoreSession &session = *mApplication->session();
    ASSERT_TRUE(session.addStore(u"Alice"_s));
    store::Profile profile = session.profile();
    store::CardDavAccount account{profile.stores.last(),
                                  server.url().toString(),
                                  u"alice"_s,
                                  {store::PasswordReference::Kind::File, password.fileName()},
                                  {}};
    auto books =
        store::CardDavDiscovery::discover(*store::CardDavConnection::clientFor(account).value());
    ASSERT_TRUE(books) << books.error().description.toStdString();
    ASSERT_TRUE(store::CardDavStore::addBooks(*session.storeByFileName(account.store), *books));
    profile.cardDavAccounts.append(account);
    ASSERT_TRUE(session.saveProfile(profile));
    auto synced = store::CardDavConnection::syncAll(session);
    ASSERT_TRUE(synced) << synced.error().description.toStdString();

    auto folder = store::FolderLocator::find(session, u"Alice/Family"_s).value();
    host::ItemPtr item;
    ASSERT_TRUE(host::forEachItem(*folder->Items().value(), [&](const host::ItemPtr &each) {
        item = each;
        return false;
    }));
    auto contact = std::dynamic_pointer_cast<host::ContactItem>(item);
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->FirstName().value(), u"Hans"_s);

    // Another client renames him and adds a number after the run read him.
    ASSERT_EQ(
        server.putCard(u"family"_s, u"muster.vcf"_s, card("Peter", "TEL:+49 30 1\r\n")).status,
        201);
    mRun.emplace(false);
    EXPECT_TRUE(changeInRun(contact, u"Alice"_s));

    const QByteArray now = server.getCard(u"family"_s, u"muster.vcf"_s).body;
    EXPECT_TRUE(now.contains("TEL:+49 30 1")) << now.toStdString();
    EXPECT_TRUE(now.contains("N:Muster;Peter;;;")) << now.toStdString();
    // Filed as the server's copy says, not as the one the run first read.
    EXPECT_TRUE(now.contains("X-EVOLUTION-FILE-AS:Muster\\, Peter")) << now.toStdString();
    EXPECT_EQ(mRun->counters().contactsChanged, 1);
    EXPECT_EQ(synced->first().store->changedElsewhere(), 1);
}

} // namespace
