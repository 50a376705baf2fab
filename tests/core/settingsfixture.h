#pragma once

#include "core/addinsession.h"
#include "core/processwide.h"
#include "core/settings.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Every test gets a session of its own with its own settings file in a temporary folder, and
// an English locale.
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        mCurrent.emplace(mSession);
        mStore = std::make_shared<quillmend::SettingsStore>(settingsPath());
        mSession.useSettings(mStore);
    }
    void TearDown() override
    {
        mCurrent.reset();
        QLocale::setDefault(QLocale::c());
    }

    [[nodiscard]] QString settingsPath() const
    {
        return mDir.filePath(QStringLiteral("Orvel-Tools/settings.conf"));
    }

    QTemporaryDir mDir;
    std::shared_ptr<quillmend::SettingsStore> mStore;
    quillmend::AddInSession mSession;
    std::optional<quillmend::SessionScope> mCurrent;
};
