#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QListWidget;

namespace quillmend::ui {

// The host's own category dialog, titled "Kategorien" as the host titles it: the
// categories of the item ticked in a list, then those of the master list that the item
// lacks, unticked; more are added by name. The item's categories may be separated by ";" or
// ","; the text keeps the item's separator.
class HostCategoriesDialog final : public QDialog
{
public:
    HostCategoriesDialog(const QString &categories, QWidget *owner = nullptr,
                         const QStringList &masterList = {});

    [[nodiscard]] QString categories() const;

private:
    void addTyped();

    QListWidget *mList = nullptr;
    QLineEdit *mNew = nullptr;
    QString mSeparator;
};

// Shows the dialog modally: the new text, or nothing when the user cancelled.
[[nodiscard]] std::optional<QString> chooseHostCategories(const QString &categories, QWidget *owner,
                                                          const QStringList &masterList = {});

} // namespace quillmend::ui
