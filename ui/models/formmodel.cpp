/*
 * Holds each form's control states by name and turns the setter calls into handler events. Each
 * setter edits the state, raises the matching virtual handler only when something changed, and
 * then calls notifyChanged so a view can redraw. Option groups tie buttons together, so choosing
 * one clears the rest. Closing goes through onCloseRequested when a view is attached; without one,
 * unload runs queryClose and terminate itself.
 */
#include "ui/models/formmodel.h"

#include "ui/texts.h"

#include <algorithm>

namespace quillmend::ui {

FormModel::FormModel(QString formName)
    : mFormName(std::move(formName))
{}

const ControlState &FormModel::control(const QString &name) const
{
    // An unknown name reads as a default state and, unlike edit, is not added to the map.
    static const ControlState none;
    const auto it = mControls.find(name);
    return it == mControls.end() ? none : it->second;
}

bool FormModel::hasControl(const QString &name) const
{
    return mControls.contains(name);
}

QStringList FormModel::controlNames() const
{
    QStringList names;
    for (const auto &entry : mControls)
        names.append(entry.first);
    return names;
}

ControlState &FormModel::edit(const QString &name)
{
    // operator[] adds a default state for a name not yet known; declare relies on this.
    return mControls[name];
}

void FormModel::addOptionGroup(QStringList names)
{
    for (const QString &name : names)
        (void)edit(name);
    mOptionGroups.append(std::move(names));
}

void FormModel::applyTexts(const QString &name, const QString &language)
{
    const ControlTexts texts = controlTexts(mFormName, name, language);
    // Only what the texts name is set; the rest keeps what the form gave it.
    ControlState &state = edit(name);
    if (!texts.caption.isEmpty())
        state.caption = texts.caption;
    if (!texts.accelerator.isNull())
        state.accelerator = texts.accelerator;
    if (!texts.toolTip.isEmpty())
        state.toolTip = texts.toolTip;
}

void FormModel::setValue(const QString &name, bool value)
{
    ControlState &state = edit(name);
    // Setting the same value again changes nothing and raises nothing.
    if (state.value == value)
        return;
    state.value = value;
    if (value) {
        // A name may stand in several groups. Every other member of each of them is cleared
        // directly, without raising its handler.
        for (const QStringList &group : std::as_const(mOptionGroups)) {
            if (!group.contains(name))
                continue;
            for (const QString &other : group) {
                if (other != name)
                    edit(other).value = false;
            }
        }
    }
    const bool isOption =
        std::any_of(mOptionGroups.cbegin(), mOptionGroups.cend(),
                    [&](const QStringList &group) { return group.contains(name); });
    // A check box raises on both true and false. An option button raises only when it is chosen,
    // so clearing one just changes its state.
    if (!isOption || value)
        valueChanged(name);
    notifyChanged();
}

void FormModel::setText(const QString &name, const QString &text)
{
    ControlState &state = edit(name);
    if (state.text == text)
        return;
    state.text = text;
    // When the text no longer matches the chosen entry, the position is dropped and listIndex
    // falls back to searching for the text.
    if (state.index >= 0 &&
        (state.index >= state.list.size() || state.list.at(state.index) != text))
        state.index = -1;
    textChanged(name);
    notifyChanged();
}

void FormModel::setListIndex(const QString &name, int index)
{
    ControlState &state = edit(name);
    const bool inList = index >= 0 && index < state.list.size();
    // An index out of range empties the text and the position.
    const QString text = inList ? state.list.at(index) : QString();
    // Taken before the change, so choosing the second of two equal entries still raises
    // textChanged, even though the text stays the same.
    const int before = state.listIndex();
    state.index = inList ? index : -1;
    if (state.text != text) {
        setText(name, text);
    } else if (before != state.listIndex()) {
        textChanged(name);
        notifyChanged();
    }
}

void FormModel::setCursorPosition(const QString &name, int position)
{
    edit(name).cursorPosition = position;
}

void FormModel::setSelected(const QString &name, const QList<bool> &selected)
{
    ControlState &state = edit(name);
    if (state.selected == selected)
        return;
    state.selected = selected;
    selectionChanged(name);
    notifyChanged();
}

void FormModel::click(const QString &name)
{
    clicked(name);
    notifyChanged();
}

bool FormModel::queryClose(bool byUser)
{
    (void)byUser;
    return true;
}

void FormModel::unload()
{
    // With a view, the window's close runs queryClose and terminate, so they are not called here
    // as well.
    if (onCloseRequested) {
        onCloseRequested();
        return;
    }
    // If queryClose refuses, the form stays loaded and terminate does not run.
    if (queryClose(false))
        terminate();
}

void FormModel::requestClose()
{
    if (onCloseRequested)
        onCloseRequested();
}

void FormModel::notifyChanged()
{
    if (onChanged)
        onChanged();
}

} // namespace quillmend::ui
