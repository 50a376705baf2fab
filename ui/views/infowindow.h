#pragma once

#include <QDialog>

#include <functional>

namespace quillmend::ui {

// The information window behind the main dialog's Info button: the product, its version and
// the language of the texts, with the way to the help.
class InfoWindow final : public QDialog
{
public:
    InfoWindow(const QString &language, std::function<void()> showHelp, QWidget *owner = nullptr);
};

// Shows it modally; returns nothing.
void ShowInfo(const QString &language, const std::function<void()> &showHelp, QWidget *owner);

} // namespace quillmend::ui
