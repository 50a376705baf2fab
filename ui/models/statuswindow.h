#pragma once

#include "batch/progresswindow.h"
#include "ui/models/formmodel.h"

namespace quillmend::ui {

// The progress window `frmStatus` as a form: shows the run's progress model (its lines,
// bar, mode line and which button is visible) under the controls' names and hands the
// Cancel button and the close box back to it. The rules of the window are the progress
// model's; this form only presents them.
class StatusWindow final : public FormModel
{
public:
    // The text colours of the mode line, as the forms toolkit writes them.
    static constexpr quint32 Red = 255;
    static constexpr quint32 Green = 49152;

    explicit StatusWindow(ProgressWindowModel &progress, const QString &language);

    // Takes the progress model's state; a progress model that closed itself (the end of a
    // run whose window the user had closed) closes the window.
    void sync();

    [[nodiscard]] bool queryClose(bool byUser) override;
    void terminate() override;

protected:
    void clicked(const QString &name) override;

private:
    ProgressWindowModel &mProgress;
};

} // namespace quillmend::ui
