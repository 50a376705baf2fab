#pragma once

#include "core/error.h"
#include "core/host/hostfwd.h"
#include "engine/changeblock.h"
#include "engine/contactdecision.h"

#include <QString>

#include <optional>

namespace quillmend {

class DialogService;

// How the change of one contact ended.
enum class ChangeOutcome
{
    Unchanged,        // nothing to change
    Saved,            // written and saved
    ToPreview,        // a preview: nothing written, the block is for the report
    NotSaved,         // the user answered No to the confirmation; the run goes on
    Cancelled,        // the user stopped the run
    ChangedElsewhere, // another client changed it on its server meanwhile; that change stays
    DeletedElsewhere, // another client deleted it on its server meanwhile; the run goes on
    Failed            // the host could not store what was planned; the run stops
};

// The outcome, the block of a preview and the host's error of a failure. It reads as the
// Boolean that callers have always tested: true when the contact has been dealt with.
class [[nodiscard]] ContactChange
{
public:
    ContactChange(ChangeOutcome outcome)
        : mOutcome(outcome)
    {}
    [[nodiscard]] static ContactChange toPreview(ChangeBlock block)
    {
        ContactChange change(ChangeOutcome::ToPreview);
        change.mBlock = std::move(block);
        return change;
    }
    [[nodiscard]] static ContactChange failed(Error failure)
    {
        ContactChange change(ChangeOutcome::Failed);
        change.mFailure = std::move(failure);
        return change;
    }
    // A failed write of the contact, naming it, its store, what failed and the host's error.
    [[nodiscard]] static ContactChange failedWrite(const Error &error, const QString &what,
                                                   const QString &subject,
                                                   const QString &storeName);

    [[nodiscard]] ChangeOutcome outcome() const { return mOutcome; }
    explicit operator bool() const
    {
        return mOutcome != ChangeOutcome::Cancelled && mOutcome != ChangeOutcome::Failed;
    }
    [[nodiscard]] bool hasFailed() const { return mFailure.has_value(); }
    // Only when hasFailed().
    [[nodiscard]] const Error &failure() const { return *mFailure; }
    // Only for ToPreview.
    [[nodiscard]] const ChangeBlock &block() const { return mBlock; }

private:
    ChangeOutcome mOutcome;
    ChangeBlock mBlock;
    std::optional<Error> mFailure;
};

// Where a contact of a run sits, as the walk knows it for the whole folder.
struct ContactPlace
{
    QString storeName;
    QString folderName;
    // The folder's path as the questions show it; empty when the caller does not know it, and
    // the questions look it up from the contact.
    QString folderPath;
};

// What the pipeline uses besides the contact and its settings: what the decision uses of the
// session, its dialogs, and the width of the run's separator lines that the confirmation
// shows.
struct PipelineContext
{
    DecisionContext decision;
    DialogService *dialogs = nullptr;
    quint8 separatorWidth = 0;
};

// Writes a decided change to the contact: the fields in their fixed order, the confirmation
// when so configured (never in automatic mode), the calendar entries of the old name on hosts
// of version 11, the save. The outcome says whether it was saved, cancelled or failed; the
// run counts it. A failed write is never saved half-done.
ContactChange applyContactChange(host::ContactItem &contact, const ContactDecision &decision,
                                 const ContactSettings &settings, const PipelineContext &context,
                                 const QString &storeName, bool autoMode);

// Changes one contact of a run: decides it and, in a real run, applies the decision. A
// preview (never in automatic mode) writes nothing and hands the block back; the caller
// reports it. Clears the dialog answer first; a cancel in a question ends as Cancelled.
ContactChange ChangeContact(const host::ContactItemPtr &contact, const ContactPlace &place,
                            const ContactSettings &settings, const PipelineContext &context,
                            bool autoMode);

// The same for one contact outside a walk (new and saved contacts, other programs): the
// folder from the contact itself.
ContactChange ChangeContact(const host::ContactItemPtr &contactItem,
                            const QString &contactStoreName, const ContactSettings &settings,
                            const PipelineContext &context, bool isAutomatic);

} // namespace quillmend
