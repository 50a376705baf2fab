/*
 * A plain category picker dialog made of a checkable list, a line for adding names, and OK and
 * Cancel buttons. The constructor splits the given text, lists those categories ticked and then
 * the master list's other entries unticked. addTyped adds names as ticked entries, and
 * categories() joins the ticked entries with the remembered separator. chooseHostCategories runs
 * the dialog modally and returns the joined text only on OK.
 */
#include "ui/views/hostcategoriesdialog.h"

#include "ui/views/formwindow.h"
#include "ui/views/icons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

HostCategoriesDialog::HostCategoriesDialog(const QString &categories, QWidget *owner,
                                           const QStringList &masterList)
    : QDialog(owner, FormWindow::FormFlags)
    , mSeparator(categories.contains(u';') ? u"; "_s : u", "_s)
{
    setObjectName(u"HostCategories"_s);
    setWindowTitle(u"Kategorien"_s);
    setWindowIcon(Icons::program());
    auto *layout = new QVBoxLayout(this);
    mList = new QListWidget(this);
    mList->setObjectName(u"ListCategories"_s);
    mList->setFixedSize(240, 220);
    // Semicolons become commas first, so a single split handles both separators. "Kunde; VIP"
    // gives "Kunde" and " VIP", which addEntry trims.
    const QStringList present = QString(categories).replace(u';', u',').split(u',');
    const auto addEntry = [this](const QString &entry, Qt::CheckState state) {
        const QString category = entry.trimmed();
        // Empty pieces and exact duplicates are skipped, so a master entry the item already has
        // stays ticked and appears only once.
        if (category.isEmpty() || !mList->findItems(category, Qt::MatchExactly).isEmpty())
            return;
        auto *item = new QListWidgetItem(category, mList);
        item->setCheckState(state);
    };
    for (const QString &entry : present)
        addEntry(entry, Qt::Checked);
    for (const QString &entry : masterList)
        addEntry(entry, Qt::Unchecked);
    layout->addWidget(mList);
    auto *addRow = new QHBoxLayout;
    mNew = new QLineEdit(this);
    mNew->setObjectName(u"TextNewCategory"_s);
    auto *add = new QPushButton(u"+"_s, this);
    add->setObjectName(u"ButtonAddCategory"_s);
    add->setFixedWidth(32);
    addRow->addWidget(mNew);
    addRow->addWidget(add);
    layout->addLayout(addRow);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"Buttons"_s);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(add, &QPushButton::clicked, this, [this] { addTyped(); });
    connect(mNew, &QLineEdit::returnPressed, this, [this] { addTyped(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void HostCategoriesDialog::addTyped()
{
    // Separators are stripped from a typed name, since they would split it on the next reading.
    // The field is cleared even when the name is empty or already listed and nothing is added.
    const QString category = mNew->text().trimmed().remove(u';').remove(u',');
    mNew->clear();
    if (category.isEmpty() || !mList->findItems(category, Qt::MatchExactly).isEmpty())
        return;
    auto *item = new QListWidgetItem(category, mList);
    item->setCheckState(Qt::Checked);
}

QString HostCategoriesDialog::categories() const
{
    QStringList chosen;
    // The joined text follows list order: the item's categories first, then the master entries,
    // then the typed names.
    for (int i = 0; i < mList->count(); ++i) {
        if (mList->item(i)->checkState() == Qt::Checked)
            chosen.append(mList->item(i)->text());
    }
    return chosen.join(mSeparator);
}

std::optional<QString> chooseHostCategories(const QString &categories, QWidget *owner,
                                            const QStringList &masterList)
{
    HostCategoriesDialog dialog(categories, owner, masterList);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.categories();
}

} // namespace quillmend::ui
