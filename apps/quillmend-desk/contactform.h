#pragma once

#include "core/error.h"
#include "core/host/event.h"
#include "core/host/hostfwd.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QLabel;

namespace quillmend::desk {

// The form of one inspector: the name fields of its contact, the e-mail address and its
// display name, the categories. Save writes the fields the user changed and saves the item
// (which raises its Write event); the form then shows the item as it is after the save,
// since handlers of that event may have changed it. Closing the form closes the inspector;
// with unsaved edits the user is asked first whether to save or drop them, or to stay.
class ContactForm final : public QWidget
{
    Q_OBJECT

public:
    // Each field: the property of the contact, and its label.
    struct Field
    {
        QStringView property;
        // The English label; shown through the translation of the interface language.
        const char *label;
    };
    static const QList<Field> &fields();
    [[nodiscard]] static QString labelOf(const Field &field);

    // What a save holds while it writes: the profile's lock, so that no other writer (a run
    // of the command line, an import) changes the contacts at the same time; an error that
    // says who holds it refuses the save.
    using HoldForSave = std::function<Result<std::shared_ptr<void>>()>;

    ContactForm(host::InspectorPtr inspector, std::function<void()> saved,
                HoldForSave holdForSave = {});
    ~ContactForm() override;

    [[nodiscard]] const host::InspectorPtr &inspector() const { return mInspector; }
    [[nodiscard]] host::ItemPtr item() const;

    // Save (the button): true when the item was saved.
    bool save();
    // Shows the item's values again.
    void load();
    // Whether a field shows something else than the item held when it was shown.
    [[nodiscard]] bool hasUnsavedEdits() const;
    // Asks about the unsaved edits, if there are any, and does what the user chose: true
    // when the form may close (nothing to ask, saved, or dropped), false to stay open.
    [[nodiscard]] bool settleUnsavedEdits();
    // Closes the form without asking, dropping what was not saved (the shell's teardown).
    void closeDiscardingEdits();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseCategories();
    void showFailure(const QString &what, const QString &description);

    host::InspectorPtr mInspector;
    host::ContactItemPtr mContact;
    std::function<void()> mSaved;
    HoldForSave mHoldForSave;
    QHash<QString, QLineEdit *> mEdits;
    QHash<QString, QString> mShown;
    QLabel *mStatus = nullptr;
    host::EventConnection mInspectorClose;
    bool mClosingFromHost = false;
    bool mDiscardOnClose = false;
};

} // namespace quillmend::desk
