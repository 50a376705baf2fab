#pragma once

#include "ui/models/controlstate.h"
#include "ui/texts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace quillmend::ui {

// Where a dialog stands when it is asked to open.
enum class OpenOutcome
{
    Opened,      // filled and marked visible; the view shows it
    AlreadyOpen, // the view brings the existing window back
    RefusedWhileLoading
};

// The state of one form's controls and the events that change them, without any window.
//
// As on the forms the product was designed on, a change of a control's value raises its
// handler whether the user or the program changed it; handlers that must stay quiet while
// a form fills its controls test the loading flag. Views and tests drive a form through
// the same calls: a value, a text or a click, addressed by the control's name.
class FormModel
{
public:
    explicit FormModel(QString formName);
    virtual ~FormModel() = default;
    FormModel(const FormModel &) = delete;
    FormModel &operator=(const FormModel &) = delete;

    [[nodiscard]] const QString &formName() const { return mFormName; }
    // The window title; other code finds the window by it.
    [[nodiscard]] const QString &caption() const { return mCaption; }
    [[nodiscard]] const ControlState &control(const QString &name) const;
    [[nodiscard]] bool hasControl(const QString &name) const;
    [[nodiscard]] QStringList controlNames() const;
    // The control that has the keyboard focus, as the form last put it.
    [[nodiscard]] const QString &focus() const { return mFocus; }

    // A check box or option button takes a value. Choosing an option button clears the
    // others of its group; only the chosen one raises its handler.
    void setValue(const QString &name, bool value);
    // A combo box or text box takes a text; a combo box with a list shows the entry.
    void setText(const QString &name, const QString &text);
    void setListIndex(const QString &name, int index);
    // Where the caret stands in a text box; raises nothing.
    void setCursorPosition(const QString &name, int position);
    // A list box's selection, one flag per entry.
    void setSelected(const QString &name, const QList<bool> &selected);
    void click(const QString &name);

    // The form asks to be closed (its Exit button, for example). The view closes the
    // window, which runs `queryClose` and then `terminate`.
    std::function<void()> onCloseRequested;
    // Something changed that a view shows; views refresh from the state.
    std::function<void()> onChanged;

    // Unloads the form from code: its window closes when one shows it; without a window the
    // closing work runs here.
    void unload();

    // Whether the form may close; `byUser` when the window's close box asked.
    [[nodiscard]] virtual bool queryClose(bool byUser);
    virtual void terminate() {}

protected:
    [[nodiscard]] ControlState &edit(const QString &name);
    // Adds a control in its design state.
    void declare(const QString &name) { (void)edit(name); }
    void setCaption(const QString &caption) { mCaption = caption; }
    void addOptionGroup(QStringList names);
    // Sets a control's captions, accelerator and tool tip from the texts of the language.
    void applyTexts(const QString &name, const QString &language);
    void setFocus(const QString &name) { mFocus = name; }
    void requestClose();
    void notifyChanged();

    virtual void valueChanged(const QString &name) { (void)name; }
    virtual void textChanged(const QString &name) { (void)name; }
    virtual void selectionChanged(const QString &name) { (void)name; }
    virtual void clicked(const QString &name) { (void)name; }

private:
    QString mFormName;
    QString mCaption;
    QString mFocus;
    std::map<QString, ControlState> mControls;
    QList<QStringList> mOptionGroups;
};

} // namespace quillmend::ui
