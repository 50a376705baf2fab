#pragma once

#include <QString>
#include <QStringList>

namespace quillmend::ui {

// Renders every form of the product in German and English into PNG files of a folder, each
// under a bar with the window's icon and title, so that they can be looked at without a
// desktop. Uses the settings store of the process; run it on a store of its own.
// Returns the files written.
[[nodiscard]] QStringList renderAllForms(const QString &folder);

} // namespace quillmend::ui
