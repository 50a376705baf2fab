#pragma once

#include "engine/questions.h"

#include <functional>

namespace quillmend::ui {

// The name and salutation questions of the desktop, shown modally over the active window.
class QtQuestionDialogs final : public QuestionDialogs
{
public:
    // `showHelp` opens the help of a form by its name.
    explicit QtQuestionDialogs(std::function<void(const QString &formName)> showHelp = {});

    [[nodiscard]] QString askName(const NameQuestion &question) override;
    [[nodiscard]] QString askTitle(const TitleQuestion &question) override;

private:
    std::function<void(const QString &formName)> mShowHelp;
};

} // namespace quillmend::ui
