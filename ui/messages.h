#pragma once

#include "core/dialogservice.h"

#include <QString>

namespace quillmend::ui {

// The message boxes of the dialogs, in the language given, with their icon, buttons and
// preselected button.
namespace Messages {

// The main dialog.
[[nodiscard]] MessageRequest allEMailsWarning(const QString &language);
[[nodiscard]] MessageRequest deactivateWarningsQuestion(const QString &language);
[[nodiscard]] MessageRequest previewFilesWarning(const QString &language, const QString &folder);
[[nodiscard]] MessageRequest menuBarRestartHint(const QString &language);

// The field assignment dialog.
[[nodiscard]] MessageRequest fieldsMustDiffer(const QString &language);

// The template dialog.
[[nodiscard]] MessageRequest selectFieldFromList(const QString &language);

// The salutation question.
[[nodiscard]] MessageRequest enterUserTitleFirst(const QString &language, bool listEmpty);

// Any dialog: the settings file refused a write.
[[nodiscard]] MessageRequest settingNotSaved(const QString &language, const QString &reason);

} // namespace Messages

} // namespace quillmend::ui
