/*
 * Builds a widget that edits one inspector's contact through a fixed list of fields. load reads
 * each field into its line edit and into mShown, the snapshot that save and hasUnsavedEdits
 * compare the edits against. save takes the hold, writes only the changed fields, saves the item
 * and loads it again. Every close goes through closeEvent, which asks about unsaved edits unless
 * the host or closeDiscardingEdits started the close. It then closes the inspector unless the host
 * already is closing it. When the current item is no contact, the fields and Save stay disabled
 * and nothing is written.
 */
#include "apps/quillmend-desk/contactform.h"

#include "apps/quillmend-desk/unsavededitsquestion.h"
#include "core/host/contactitem.h"
#include "core/host/inspector.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillmend::desk {

const QList<ContactForm::Field> &ContactForm::fields()
{
    static const QList<Field> list{
        // Each label's accelerator moves to its field; no two letters of the form are alike,
        // the Save and Close buttons' S and C included.
        {u"Title", QT_TR_NOOP("&Title")},
        {u"FirstName", QT_TR_NOOP("&First name")},
        {u"MiddleName", QT_TR_NOOP("&Middle name")},
        {u"LastName", QT_TR_NOOP("&Last name")},
        {u"Suffix", QT_TR_NOOP("Suff&ix")},
        {u"FullName", QT_TR_NOOP("F&ull name")},
        {u"CompanyName", QT_TR_NOOP("Com&pany")},
        {u"FileAs", QT_TR_NOOP("File &as")},
        {u"Email1Address", QT_TR_NOOP("&E-mail")},
        {u"Email1DisplayName", QT_TR_NOOP("&Display as")},
        {u"Categories", QT_TR_NOOP("Cate&gories")},
    };
    return list;
}

QString ContactForm::labelOf(const Field &field)
{
    // tr runs at each call, so the label follows whatever translation is in force at that moment.
    return tr(field.label);
}

ContactForm::ContactForm(host::InspectorPtr inspector, std::function<void()> saved,
                         HoldForSave holdForSave)
    : mInspector(std::move(inspector))
    , mSaved(std::move(saved))
    , mHoldForSave(std::move(holdForSave))
{
    // The form deletes itself once a close is accepted, so no pointer to it may be used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(u"ContactForm"_s);
    // An item of another kind leaves mContact null, which disables the fields below.
    if (const auto item = mInspector->CurrentItem())
        mContact = std::dynamic_pointer_cast<host::ContactItem>(*item);

    auto *form = new QFormLayout;
    for (const Field &field : fields()) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(field.property.toString());
        edit->setEnabled(mContact != nullptr);
        // mEdits is keyed by property name like mShown, so hasUnsavedEdits can walk one and look
        // up the other.
        mEdits.insert(field.property.toString(), edit);
        if (field.property == u"Categories") {
            auto *row = new QHBoxLayout;
            row->addWidget(edit, 1);
            auto *choose = new QPushButton(tr("Catego&ries…"), this);
            choose->setObjectName(u"ButtonCategories"_s);
            choose->setEnabled(mContact != nullptr);
            QObject::connect(choose, &QPushButton::clicked, this, [this] { chooseCategories(); });
            row->addWidget(choose);
            // A row of its own gets no buddy from the form layout: the label names the field.
            auto *label = new QLabel(tr("%1:").arg(labelOf(field)), this);
            label->setBuddy(edit);
            form->addRow(label, row);
        } else {
            form->addRow(tr("%1:").arg(labelOf(field)), edit);
        }
    }
    mStatus = new QLabel(this);
    mStatus->setObjectName(u"LabelStatus"_s);
    // It tells what went wrong with the contact, naming it: text, never HTML.
    mStatus->setTextFormat(Qt::PlainText);

    auto *buttons = new QDialogButtonBox(this);
    auto *saveButton = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(u"ButtonSave"_s);
    saveButton->setEnabled(mContact != nullptr);
    auto *closeButton = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(u"ButtonClose"_s);
    QObject::connect(saveButton, &QPushButton::clicked, this, [this] { (void)save(); });
    QObject::connect(closeButton, &QPushButton::clicked, this, [this] { close(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(mStatus);
    layout->addWidget(buttons);

    // Escape closes like the close box, asking about unsaved edits the same way.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    QObject::connect(escape, &QShortcut::activated, this, [this] { close(); });

    // The host may close the form itself (a wind-down, another window's code).
    mInspectorClose = mInspector->CloseEvent().connect([this] {
        mClosingFromHost = true;
        close();
    });
    // This runs last because load needs mEdits and mStatus in place.
    load();
}

ContactForm::~ContactForm() = default;

host::ItemPtr ContactForm::item() const
{
    return mContact;
}

void ContactForm::load()
{
    const auto item = mInspector->CurrentItem();
    QString subject;
    if (item && *item)
        subject = (*item)->Subject().valueOr(QString());
    // Example: an item without a subject gets the title "Untitled - Contact".
    setWindowTitle(tr("%1 - Contact").arg(subject.isEmpty() ? tr("Untitled") : subject));
    if (!mContact) {
        mStatus->setText(tr("This item is no contact; the form shows no fields for it."));
        return;
    }
    mShown.clear();
    for (const Field &field : fields()) {
        const QString name = field.property.toString();
        // Categories has its own getter. Every other field is read by property name, and an absent
        // value gives an empty text.
        const QString value = field.property == u"Categories"
                                  ? mContact->Categories().valueOr(QString())
                                  : mContact->property(name).valueOr(QVariant()).toString();
        mShown.insert(name, value);
        mEdits.value(name)->setText(mShown.value(name));
    }
}

bool ContactForm::save()
{
    if (!mContact)
        return false;
    // Without a hold function, an empty pointer counts as held. held is released only when save
    // returns, so the lock lasts through Save.
    Result<std::shared_ptr<void>> held = mHoldForSave ? mHoldForSave() : std::shared_ptr<void>();
    if (!held) {
        showFailure(tr("The contact cannot be saved"), held.error().description);
        return false;
    }
    // Only what the user changed is written: setting a name part makes the host compose the
    // full name again, which must not overwrite a full name the user typed in the same go.
    for (const Field &field : fields()) {
        const QString name = field.property.toString();
        const QString typed = mEdits.value(name)->text();
        // Example: if First name showed "Ann" and still reads "Ann", nothing is set for it.
        if (typed == mShown.value(name))
            continue;
        const Status written = field.property == u"Categories" ? mContact->setCategories(typed)
                                                               : mContact->setProperty(name, typed);
        // A failure stops before Save. Fields already set are not undone here, and the edits keep
        // what was typed.
        if (!written) {
            // The accelerator's & is removed for the message, so "Suff&ix" reads "Suffix".
            showFailure(tr("The field %1 cannot be set").arg(labelOf(field).remove(u'&')),
                        written.error().description);
            return false;
        }
    }
    if (const Status saved = mContact->Save(); !saved) {
        showFailure(tr("The contact cannot be saved"), saved.error().description);
        return false;
    }
    // Reloading renews mShown, so hasUnsavedEdits is false right after a successful save.
    load();
    mStatus->setText(tr("Saved."));
    if (mSaved)
        mSaved();
    return true;
}

void ContactForm::chooseCategories()
{
    // The host's dialog works on the item; what the user typed in the other fields stays.
    const QString typed = mEdits.value(u"Categories"_s)->text();
    // The typed text is set on the item only when it changed, and a failure to set it is passed
    // over.
    if (typed != mShown.value(u"Categories"_s))
        (void)mContact->setCategories(typed);
    if (const Status chosen = mContact->ShowCategoriesDialog(); !chosen) {
        showFailure(tr("The categories cannot be chosen"), chosen.error().description);
        return;
    }
    // If the categories cannot be read back, the typed text stays in the field.
    mEdits.value(u"Categories"_s)->setText(mContact->Categories().valueOr(typed));
}

void ContactForm::showFailure(const QString &what, const QString &description)
{
    mStatus->setText(what + u": "_s + description);
}

bool ContactForm::hasUnsavedEdits() const
{
    if (!mContact)
        return false;
    for (auto edit = mEdits.cbegin(); edit != mEdits.cend(); ++edit) {
        // A key missing from mShown compares as an empty text. With no contact, load never fills
        // mShown, hence the early false above.
        if (edit.value()->text() != mShown.value(edit.key()))
            return true;
    }
    return false;
}

bool ContactForm::settleUnsavedEdits()
{
    if (!hasUnsavedEdits())
        return true;
    // The form comes to the front so the question is asked over the form it concerns.
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    const auto item = mInspector->CurrentItem();
    const QString subject = item && *item ? (*item)->Subject().valueOr(QString()) : QString();
    switch (UnsavedEditsQuestion::ask(this, subject)) {
    case UnsavedEditsAnswer::Save:
        // A save that fails keeps the form open with the reason in its status line.
        return save();
    case UnsavedEditsAnswer::Discard:
        // Discard reloads the item, which also resets mShown, and the form may close.
        load();
        return true;
    case UnsavedEditsAnswer::Cancel:
        break;
    }
    return false;
}

void ContactForm::closeDiscardingEdits()
{
    mDiscardOnClose = true;
    close();
}

void ContactForm::closeEvent(QCloseEvent *event)
{
    // Host closes and explicit discards skip the question. Only Cancel or a failed save keeps the
    // form open.
    if (!mClosingFromHost && !mDiscardOnClose && !settleUnsavedEdits()) {
        event->ignore();
        return;
    }
    // The handler is disconnected first, so the inspector's Close below does not come back into
    // this form's close.
    mInspectorClose.disconnect();
    if (!mClosingFromHost)
        (void)mInspector->Close();
    event->accept();
}

} // namespace quillmend::desk
