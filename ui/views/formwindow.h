#pragma once

#include "ui/views/formbinder.h"

#include <QDialog>

#include <memory>

namespace quillmend::ui {

class FormModel;

// The window of one form: a dialog with the program icon and a fixed frame without a
// maximise button, owned by the window given, whose close box asks the model. Subclasses
// build the widgets under the controls' names and call `bindModel`.
class FormWindow : public QDialog
{
public:
    FormWindow(FormModel &model, QWidget *owner);
    ~FormWindow() override;

    [[nodiscard]] FormModel &model() const { return mModel; }
    void refresh();
    // Closes the window as the program does (an Exit button, the clean-up of the forms),
    // which the forms tell apart from the user's close box.
    void closeByProgram();

    // Qt window flags of every form: a dialog frame with title, system menu and close box,
    // but neither a sizing border nor a maximise box.
    static constexpr Qt::WindowFlags FormFlags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

protected:
    void bindModel();
    // After the widgets show the model's state: what a form adds to the binding.
    virtual void refreshed() {}
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finish(int result);

    FormModel &mModel;
    FormBinder mBinder;
    bool mTerminated = false;
    bool mClosingByProgram = false;
};

// While it lives, the clean-up of the window-state keys can close the window of a form
// that is shown modally.
class ModalFormRegistration
{
public:
    explicit ModalFormRegistration(FormWindow &window);
    ~ModalFormRegistration();
    ModalFormRegistration(const ModalFormRegistration &) = delete;
    ModalFormRegistration &operator=(const ModalFormRegistration &) = delete;

private:
    QString mFormName;
};

// Brings a window back: shown in its normal size, raised and activated.
void restoreWindow(QWidget &window);
// The top-level window with this title, or none.
[[nodiscard]] QWidget *findWindowByTitle(const QString &title);
// The top-level window whose native id is this stored handle, or none.
[[nodiscard]] QWidget *findWindowById(qint64 id);
// Makes `owner` the owner of `window`, keeping the form's flags; returns the id of the
// previous owner (0 for none).
qint64 setOwnerWindow(QWidget &window, QWidget *owner);

} // namespace quillmend::ui
