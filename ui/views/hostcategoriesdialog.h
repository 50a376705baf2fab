#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QListWidget;

namespace quillmend::ui {

// The host's own category dialog, titled "Kategorien" as the host titles it: the
// categories of the item ticked in a list, more added by name. The text keeps the host's
// separator.
class HostCategoriesDialog final : public QDialog
{
public:
    HostCategoriesDialog(const QString &categories, QWidget *owner = nullptr);

    [[nodiscard]] QString categories() const;

private:
    void addTyped();

    QListWidget *mList = nullptr;
    QLineEdit *mNew = nullptr;
    QString mSeparator;
};

// Shows the dialog modally: the new text, or nothing when the user cancelled.
[[nodiscard]] std::optional<QString> chooseHostCategories(const QString &categories,
                                                          QWidget *owner);

} // namespace quillmend::ui
