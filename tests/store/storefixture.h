/*
 * A Google Test fixture that gives each test a fresh profile directory inside its own temporary
 * folder, plus a store application over it. A test calls createProfile first. The session, folder,
 * contact and item helpers all reach through mApplication, so they need createProfile or reopen to
 * have run. reopen drops the application and opens the same directory again. Only what the store
 * wrote to disk is seen after a reopen. The helpers unwrap each result with value() rather than
 * asserting on it.
 */
#pragma once

#include "core/host/appointmentitem.h"
#include "core/host/contactitem.h"
#include "core/host/folder.h"
#include "core/host/items.h"
#include "core/host/namespace.h"
#include "store/storeapplication.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh profile in a temporary folder with the host application over it.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    // Only a path below the temporary folder; StoreSession::create is handed it and nothing here
    // creates the directory.
    [[nodiscard]] QString profileDir() const { return mDir.filePath(QStringLiteral("profile")); }

    void createProfile(quillmend::store::StoreSession::CreateOptions options = {})
    {
        auto session = quillmend::store::StoreSession::create(profileDir(), options);
        ASSERT_TRUE(session.ok()) << session.error().description.toStdString();
        // The application is built from the unwrapped session, after the assertion has stopped the
        // test on failure.
        mApplication = std::make_shared<quillmend::store::StoreApplication>(*session);
    }

    // Drops every object of the profile and opens it again, as a new process would.
    void reopen()
    {
        // Released before the open, so no object of the previous application still holds the
        // profile while it is opened again.
        mApplication.reset();
        auto application = quillmend::store::StoreApplication::open(profileDir());
        ASSERT_TRUE(application.ok()) << application.error().description.toStdString();
        mApplication = *application;
    }

    [[nodiscard]] quillmend::host::NamespacePtr session() const
    {
        return mApplication->Session().value();
    }

    [[nodiscard]] quillmend::host::FolderPtr
    defaultFolder(quillmend::host::DefaultFolder kind) const
    {
        return session()->GetDefaultFolder(kind).value();
    }

    // A new contacts folder of this name below the default one.
    [[nodiscard]] quillmend::host::FolderPtr freshFolder(const QString &name) const
    {
        return defaultFolder(quillmend::host::DefaultFolder::Contacts)
            ->Folders()
            .value()
            ->Add(name, quillmend::host::ItemType::Contact)
            .value();
    }

    [[nodiscard]] quillmend::host::ContactItemPtr newContact(quillmend::host::FolderPtr folder = {})
    {
        // An empty pointer means the default Contacts folder.
        if (!folder)
            folder = defaultFolder(quillmend::host::DefaultFolder::Contacts);
        // The cast gives an empty pointer when the added item is not a ContactItem.
        return std::dynamic_pointer_cast<quillmend::host::ContactItem>(
            folder->Items().value()->Add().value());
    }

    [[nodiscard]] QList<quillmend::host::ItemPtr> itemsOf(const quillmend::host::FolderPtr &folder)
    {
        QList<quillmend::host::ItemPtr> items;
        // The lambda appends every item it is given and returns true. A failed walk is recorded as
        // a test failure without stopping the test, so the list may come back partial.
        EXPECT_TRUE(quillmend::host::forEachItem(*folder->Items().value(),
                                                 [&](const quillmend::host::ItemPtr &item) {
                                                     items.append(item);
                                                     return true;
                                                 })
                        .ok());
        return items;
    }

    QTemporaryDir mDir;
    std::shared_ptr<quillmend::store::StoreApplication> mApplication;
};
