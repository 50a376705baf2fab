#pragma once

#include "core/dialogservice.h"
#include "core/dialogstate.h"
#include "settingsfixture.h"

#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A settings file of its own, scripted answers to every message box and a clear loading
// flag for each test of a dialog model.
class UiFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        answer({});
    }

    // Scripts the answers of the next message boxes; later ones take their default.
    void answer(QList<quillmend::MessageAnswer> answers)
    {
        mDialogs = std::make_shared<quillmend::ScriptedDialogService>(std::move(answers));
        mSession.setDialogs(mDialogs);
    }

    // What the file holds, without the reader's default; empty when nothing is stored.
    [[nodiscard]] QString stored(const quillmend::SettingKey &key) const
    {
        return mStore
            ->value(key.application.toString(), key.section.toString(), key.name.toString())
            .value_or(QString());
    }
    static void store(const quillmend::SettingKey &key, const QString &value)
    {
        ASSERT_TRUE(quillmend::SaveSetting(key, value).ok());
    }

    std::shared_ptr<quillmend::ScriptedDialogService> mDialogs;
};
