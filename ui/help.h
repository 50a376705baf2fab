#pragma once

#include <QString>

namespace quillmend {

// The help: HTML pages per language below the program folder ("help/German/",
// "help/English/", each with its start page "index.html"), opened on the page that belongs
// to the dialog asking. The viewer is the desktop's ("xdg-open"); $QUILLMEND_HELP_VIEWER
// or `setProgram` names another. It is started with an argument list, never a shell.
class HelpViewer
{
public:
    [[nodiscard]] static QString program();
    static void setProgram(const QString &program);
};

// The topic of a dialog: "htm/settings.html#displayas" and the like, empty for the start
// page. `page` is the page that the main dialog shows; other dialogs ignore it.
[[nodiscard]] QString helpTopic(const QString &formName, int page = -1);

// The start page of the help in the language text given, below the recorded install path.
[[nodiscard]] QString helpFilePath(const QString &language);

// Opens the help for the dialog, or tells the user that the help is not installed. A viewer
// that cannot be started is reported as "basFunctions.ShowHelp".
void ShowHelp(const QString &formName, const QString &language, int page = -1);

} // namespace quillmend
