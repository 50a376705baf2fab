#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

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
    QString text;
    QList<bool> selected;
    // Width in points where the form changes it.
    double width = 0;

    [[nodiscard]] int listIndex() const { return int(list.indexOf(text)); }

    friend bool operator==(const ControlState &, const ControlState &) = default;
};

} // namespace quillmend::ui
