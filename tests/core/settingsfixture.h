#pragma once

#include "core/settings.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test gets its own settings file in a temporary folder and an English locale.
class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        mStore = std::make_shared<quillmend::SettingsStore>(settingsPath());
        quillmend::Settings::useStore(mStore);
    }
    void TearDown() override
    {
        quillmend::Settings::useStore(nullptr);
        QLocale::setDefault(QLocale::c());
    }

    [[nodiscard]] QString settingsPath() const
    {
        return mDir.filePath(QStringLiteral("Orvel-Tools/settings.conf"));
    }

    QTemporaryDir mDir;
    std::shared_ptr<quillmend::SettingsStore> mStore;
};
