// "Undo last run" of the main dialog: the model that asks, undoes and tells, and the main
// dialog's button over it.
#include "ui/models/changedialog.h"
#include "ui/models/undolastrun.h"

#include "uifixture.h"

using namespace quillmend;
using namespace quillmend::ui;
using namespace Qt::StringLiterals;

namespace {

// Feeds UndoLastRun its two hooks from member fields, so each row sets which run is offered and
// what undoing yields, and it records every run id the undo hook receives.
class UndoLastRunTest : public UiFixture
{
protected:
    UndoLastRun::Hooks hooks()
    {
        // The first hook reports mLastRun; the second appends the run id to mUndone and returns
        // mOutcome. Both capture this, so a model built from them must not outlive the fixture.
        return {[this] { return mLastRun; },
                [this](qint64 run) -> Result<UndoSummary> {
                    mUndone.append(run);
                    return mOutcome;
                }};
    }

    std::optional<LastRunSummary> mLastRun =
        LastRunSummary{7, QDateTime(QDate(2026, 12, 13), QTime(20, 15)), 42};
    // In UndoSummary the second field is the count shown as Contacts restored, the third lists
    // names kept because they were changed again after the run, and the fourth, when set, is the
    // reason the undo stopped.
    Result<UndoSummary> mOutcome = UndoSummary{8, 42, {}, std::nullopt};
    QList<qint64> mUndone;
};

} // namespace

TEST_F(UndoLastRunTest, AsksUndoesAndTellsWhatItDid)
{
    const struct
    {
        const char *name;
        bool hasRun;
        MessageAnswer answer;
        Result<UndoSummary> outcome;
        QString language;
        UndoLastRun::Outcome expected;
        // Every one of these substrings must appear in the text of the last message box.
        QStringList told; // parts of the last message
    } cases[] = {
        {"nothing to undo",
         false,
         MessageAnswer::Yes,
         UndoSummary{},
         u"English"_s,
         UndoLastRun::Outcome::NothingToUndo,
         {u"There is no run to undo."_s}},
        {"declined",
         true,
         MessageAnswer::No,
         UndoSummary{},
         u"English"_s,
         UndoLastRun::Outcome::Declined,
         {u"Undo run 7 of "_s, u"which changed 42 contacts?"_s}},
        {"undone, one kept",
         true,
         MessageAnswer::Yes,
         UndoSummary{8, 41, {u"Hans Muster"_s}, std::nullopt},
         u"English"_s,
         UndoLastRun::Outcome::Undone,
         {u"Contacts restored: 41"_s, u"Changed again after the run and kept:\r\nHans Muster"_s}},
        {"undone in German",
         true,
         MessageAnswer::Yes,
         UndoSummary{8, 42, {}, std::nullopt},
         u"German"_s,
         UndoLastRun::Outcome::Undone,
         {u"Wiederhergestellte Kontakte: 42"_s}},
        {"stopped half-way",
         true,
         MessageAnswer::Yes,
         UndoSummary{8, 3, {}, u"database or disk is full"_s},
         u"English"_s,
         UndoLastRun::Outcome::Failed,
         {u"Contacts restored: 3"_s, u"The undo stopped: database or disk is full"_s}},
        {"could not start",
         true,
         MessageAnswer::Yes,
         Error{ErrorKind::WriteFailed, u"Another run holds the profile."_s},
         u"English"_s,
         UndoLastRun::Outcome::Failed,
         {u"Another run holds the profile."_s}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh scripted service, because answers are consumed in order and
        // requests pile up. mLastRun is rebuilt from the row too, so a run cleared by an earlier
        // row does not carry over.
        answer({row.answer});
        mUndone.clear();
        mLastRun = row.hasRun ? std::optional<LastRunSummary>(LastRunSummary{
                                    7, QDateTime(QDate(2026, 12, 13), QTime(20, 15)), 42})
                              : std::nullopt;
        mOutcome = row.outcome;
        UndoLastRun model(hooks());

        EXPECT_EQ(model.isOffered(), row.hasRun);
        EXPECT_EQ(model.undo(row.language), row.expected);

        // A question is asked only when a run exists, and the hook runs only on Yes. For declined,
        // hasRun true and answer No give undone false, so mUndone stays empty and the YesNo
        // question is the only request. An undo adds a report, which makes two requests; with no
        // run there is one Ok message.
        const bool asked = row.hasRun;
        const bool undone = asked && row.answer == MessageAnswer::Yes;
        EXPECT_EQ(mUndone, undone ? QList<qint64>{7} : QList<qint64>{});
        ASSERT_EQ(mDialogs->requests().size(), undone ? 2 : 1);
        EXPECT_EQ(mDialogs->requests().first().buttons,
                  asked ? MessageButtons::YesNo : MessageButtons::Ok);
        for (const QString &part : row.told)
            EXPECT_TRUE(mDialogs->requests().last().text.contains(part))
                << qPrintable(mDialogs->requests().last().text);
    }
}

TEST_F(UndoLastRunTest, TheMainDialogOffersItOnlyWithARunAndNotDuringOne)
{
    int undos = 0;
    bool offered = true;
    ChangeDialogHooks withUndo;
    // The undo hook clears offered, so the disabled button after a click shows that the dialog
    // asks isUndoOffered again.
    withUndo.isUndoOffered = [&] { return offered; };
    withUndo.undoLastRun = [&] {
        ++undos;
        offered = false;
    };
    ChangeDialog dialog(u"15.0.0.0"_s, nullptr, withUndo);
    ASSERT_EQ(dialog.ShowFrmChange(u"English"_s), OpenOutcome::Opened);
    const ControlState &button = dialog.control(u"CommandButtonUndo"_s);
    EXPECT_TRUE(button.visible);
    EXPECT_TRUE(button.enabled);
    EXPECT_EQ(button.caption, u"Undo last run"_s);

    // While the dialog is locked the button is disabled, and a click on it does not reach the undo
    // hook.
    dialog.lockForRun();
    EXPECT_FALSE(dialog.control(u"CommandButtonUndo"_s).enabled);
    dialog.click(u"CommandButtonUndo"_s);
    EXPECT_EQ(undos, 0) << "no undo while a run lasts";
    dialog.unlockAfterRun();
    EXPECT_TRUE(dialog.control(u"CommandButtonUndo"_s).enabled);

    dialog.click(u"CommandButtonUndo"_s);
    EXPECT_EQ(undos, 1);
    // The undone run is no longer offered.
    EXPECT_FALSE(dialog.control(u"CommandButtonUndo"_s).enabled);

    // The caption follows SetLanguage while the dialog stays open.
    dialog.SetLanguage(u"German"_s);
    EXPECT_EQ(dialog.control(u"CommandButtonUndo"_s).caption, u"Letzten Lauf rückgängig machen"_s);
    dialog.ExitForm();

    // A host without a journal shows no undo at all.
    ChangeDialog without(u"15.0.0.0"_s, nullptr, ChangeDialogHooks{});
    // Empty ChangeDialogHooks leave both undo hooks unset, and the button is then hidden rather
    // than disabled.
    ASSERT_EQ(without.ShowFrmChange(u"English"_s), OpenOutcome::Opened);
    EXPECT_FALSE(without.control(u"CommandButtonUndo"_s).visible);
    without.ExitForm();
}
