#include "apps/quillmend-desk/unsavededitsquestion.h"

#include <QAbstractButton>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace quillmend::desk {

UnsavedEditsAnswer UnsavedEditsQuestion::ask(QWidget *parent, const QString &itemName)
{
    QMessageBox box(parent);
    box.setObjectName(ObjectName.toString());
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(tr("Quillmend Desk"));
    // The contact's name is text, never HTML: as HTML it could load a picture or hand a link
    // to the desktop at a click.
    box.setTextFormat(Qt::PlainText);
    box.setText(itemName.isEmpty()
                    ? tr("The new contact has changes that are not saved.")
                    : tr("The contact \"%1\" has changes that are not saved.").arg(itemName));
    box.setInformativeText(tr("Do you want to save them?"));
    box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // The host's own words, so that the question speaks the interface language even where
    // Qt's own translations are not installed.
    box.button(QMessageBox::Save)->setText(tr("&Save"));
    box.button(QMessageBox::Discard)->setText(tr("&Don't Save"));
    box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    box.button(QMessageBox::Save)->setObjectName(u"ButtonSave"_s);
    box.button(QMessageBox::Discard)->setObjectName(u"ButtonDiscard"_s);
    box.button(QMessageBox::Cancel)->setObjectName(u"ButtonCancel"_s);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Save:
        return UnsavedEditsAnswer::Save;
    case QMessageBox::Discard:
        return UnsavedEditsAnswer::Discard;
    default:
        return UnsavedEditsAnswer::Cancel;
    }
}

} // namespace quillmend::desk
