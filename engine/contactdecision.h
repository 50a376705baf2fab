#pragma once

#include "core/host/application.h"
#include "core/host/hostfwd.h"
#include "engine/changeblock.h"
#include "engine/contactsettings.h"
#include "engine/emailview.h"
#include "engine/normalisednameset.h"
#include "engine/questions.h"

#include <QString>

namespace quillmend {

// What the decision about one contact reads of it, taken once before deciding.
struct ContactFields
{
    NormalisedNameSet names;
    // The name parts as they are stored, from which the host composes the full name a run
    // stores, and against which new names are told from the stored ones.
    host::FullNameParts storedNames;
    QString fullName; // trimmed
    QString storedFullName;
    QString fileAs; // as stored
    // The addresses and display names; read only when the Display-as stage runs.
    EmailView email;
    // The contact's folder when the caller knows it; nothing: the questions look it up.
    std::optional<KnownFolder> folder;

    // A property that cannot be read stays empty, as the pipeline has always taken it. The
    // e-mail view needs its component from `components`.
    [[nodiscard]] static ContactFields read(const host::ContactItemPtr &contact,
                                            const ContactSettings &settings,
                                            const QString &hostVersion,
                                            const ComponentRegistry *components);
};

// Whether the Display-as stage runs: hosts of version 9 keep their display names.
[[nodiscard]] bool composesDisplayNames(const ContactSettings &settings,
                                        const QString &hostVersion);

// The run's circumstances that the decision depends on besides the settings.
struct DecisionContext
{
    QString language;    // "German" or another text for English
    QString hostVersion; // the host's version text
    // Composes full names; none: no full name is composed.
    host::ApplicationPtr application;
    // Where the questions about the contact go; by default they are skipped.
    Asking asking;
};

// Why a decision ended where it did.
enum class DecisionOutcome
{
    NothingToChange,
    Change, // the block says what and how
    Cancel  // the user stopped the run in a question
};

struct ContactDecision
{
    DecisionOutcome outcome = DecisionOutcome::NothingToChange;
    // Old and new values; the store, the folder and the entry id are the caller's to add.
    ChangeBlock block;
    // The stored File as, trimmed: what a new full name without a new File as writes back.
    QString storedFileAs;
};

// Decides one contact: names, salutation, full name, File as and Display as, in that order,
// from its fields and the settings. Nothing is written. `contact` serves only the questions
// (which show it), the host's composition of the full name and the user template; it may be
// null when the settings need none of them.
[[nodiscard]] ContactDecision decideContactChange(const ContactFields &fields,
                                                  const ContactSettings &settings,
                                                  const DecisionContext &context,
                                                  const host::ContactItemPtr &contact);

} // namespace quillmend
