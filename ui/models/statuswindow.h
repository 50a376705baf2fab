#pragma once

#include "ui/models/formmodel.h"

namespace quillmend::ui {

// The progress window `frmStatus`: store, folder and contact in hand, how far the run has
// come and in which mode it works. Its one button stops the run; once the run is over the
// same place offers a button that closes the window. Closing the window before the bar is
// full stops the run too.
class StatusWindow final : public FormModel
{
public:
    // The text colours of the mode line.
    static constexpr quint32 Red = 255;
    static constexpr quint32 Green = 49152;

    StatusWindow();

    // UserForm_Initialize; false when the window already existed (its key reads "visible").
    bool initialize(const QString &language);
    [[nodiscard]] const QString &language() const { return mLanguage; }

    // The mode line the Run and Preview buttons set before the run starts.
    void setMode(bool preview);
    // The preparation of a run, up to showing the window.
    void prepare(bool preview, bool confirmEachChange);
    void setMaximum(double maximum);
    void setPosition(double position);
    // The lines of the work pass; their texts are the walk's.
    void setLine(const QString &label, const QString &text);

    // The end state; false when the user had closed the window, which then closes.
    bool showEndState();

    [[nodiscard]] bool queryClose(bool byUser) override;
    void terminate() override;

protected:
    void clicked(const QString &name) override;

private:
    [[nodiscard]] QString phrase(QStringView id) const;
    void showCloseButton();

    QString mLanguage;
};

} // namespace quillmend::ui
