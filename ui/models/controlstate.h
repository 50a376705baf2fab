#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quillmend::ui {

// What a form shows of one control. Which fields matter depends on the kind of control:
// check boxes and option buttons have a value, combo and list boxes a list, combo and text
// boxes a text, list boxes a selection per entry.
struct ControlState
{
    QString caption;
    QChar accelerator;
    QString toolTip;
    bool value = false;
    bool enabled = true;
    bool visible = true;
    QStringList list;
    // The entry shown; set from the text unless an entry was chosen by its position, for
    // lists that hold the same text twice.
    int index = -1;
    QString text;
    // Where the caret stands in a text box.
    int cursorPosition = 0;
    QList<bool> selected;
    // Width in points where the form changes it.
    double width = 0;
    // A progress bar's range end and position.
    double maximum = 100;
    double position = 0;
    // The text colour as the forms toolkit writes it (0x00BBGGRR); 0 is the default black.
    quint32 foreColor = 0;

    [[nodiscard]] int listIndex() const
    {
        return index >= 0 && index < list.size() && list.at(index) == text
                   ? index
                   : int(list.indexOf(text));
    }

    friend bool operator==(const ControlState &, const ControlState &) = default;
};

} // namespace quillmend::ui
