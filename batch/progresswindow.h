#pragma once

#include "batch/runprogress.h"

#include <QString>

#include <functional>

namespace quillmend {

class BatchRun;
class SettingsStore;

// The progress window of a run as a model: its lines, its bar, its mode line and which of
// its two buttons shows. The desktop's window and the terminal's progress bar show it;
// `processEvents` is where either lets the user cancel.
class ProgressWindowModel final : public RunProgress
{
public:
    enum class ModeColour
    {
        Red,
        Green
    };

    // The window's open mark is kept in `settings`, which must outlive the model.
    ProgressWindowModel(SettingsStore &settings, QString language);

    // Creating the window: marks it open unless its key says it is already, and then
    // clears its close mark. False when it was open already.
    bool initialize();
    // The run whose stop the Cancel button and the close box request, from its start to its
    // end; between runs they stop nothing.
    void attach(BatchRun &run) { mRun = &run; }
    void detach() { mRun = nullptr; }
    [[nodiscard]] const BatchRun *run() const { return mRun; }
    // The mode line the Run and Preview buttons set before the run.
    void setRunMode();
    void setPreviewMode();
    // The run driver's preparation, after its questions.
    void prepare(bool preview, bool confirm);
    // After a count pass that counted something and was not stopped.
    void setMaximum(qint32 maximum) override { mMaximum = maximum; }

    // The Cancel button: the run stops after the contact in hand.
    void cancel();
    // Closing the window, by the user (close box) or by the program. Never refused.
    void close(bool byUser);
    // The end of every run, while the run is still attached.
    void endState();
    // Whether the user closed the window with its close box since the run was prepared.
    [[nodiscard]] bool isClosedByUser() const { return mClosedByUser; }

    // RunProgress
    void setStoreLine(const QString &text) override { mStoreLine = text; }
    void setFolderLine(const QString &text) override { mFolderLine = text; }
    void setContactLine(const QString &text) override { mContactLine = text; }
    void setProcessLine(const QString &text) override { mProcessLine = text; }
    [[nodiscard]] qint32 maximum() const override { return mMaximum; }
    void setValue(qint32 value) override { mValue = value; }
    void processEvents() override;

    // What the view binds to; called after every change the run makes.
    void setEventPump(std::function<void()> pump) { mPump = std::move(pump); }

    [[nodiscard]] bool isOpen() const { return mOpen; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] const QString &modeLine() const { return mModeLine; }
    [[nodiscard]] ModeColour modeColour() const { return mModeColour; }
    [[nodiscard]] const QString &processLine() const { return mProcessLine; }
    [[nodiscard]] const QString &storeLine() const { return mStoreLine; }
    [[nodiscard]] const QString &folderLine() const { return mFolderLine; }
    [[nodiscard]] const QString &contactLine() const { return mContactLine; }
    [[nodiscard]] qint32 value() const { return mValue; }
    [[nodiscard]] bool isCancelVisible() const { return mCancelVisible; }
    [[nodiscard]] bool isExitVisible() const { return !mCancelVisible; }
    [[nodiscard]] QString cancelToolTip() const;
    [[nodiscard]] QString exitToolTip() const;

private:
    SettingsStore &mSettings;
    QString mLanguage;
    bool mOpen = false;
    QString mModeLine;
    ModeColour mModeColour = ModeColour::Red;
    QString mProcessLine, mStoreLine, mFolderLine, mContactLine;
    qint32 mMaximum = 0;
    qint32 mValue = 0;
    bool mCancelVisible = true;
    bool mClosedByUser = false;
    BatchRun *mRun = nullptr;
    std::function<void()> mPump;
};

} // namespace quillmend
