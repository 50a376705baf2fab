#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace quillmend::ui {

// Small builders for the controls of the forms, each under its control name.
namespace Widgets {

[[nodiscard]] QCheckBox *checkBox(const QString &name, QWidget *parent);
[[nodiscard]] QRadioButton *optionButton(const QString &name, QWidget *parent);
// A label of plain text: what it shows (a contact's name, a folder, an error) is never taken
// for HTML, which would load pictures, draw headings or offer links.
[[nodiscard]] QLabel *label(const QString &name, QWidget *parent, bool wordWrap = false);
[[nodiscard]] QGroupBox *frame(const QString &name, QWidget *parent);
[[nodiscard]] QComboBox *comboBox(const QString &name, QWidget *parent, bool editable = false);
[[nodiscard]] QLineEdit *readOnlyTextBox(const QString &name, QWidget *parent);
// A picture button without caption text.
[[nodiscard]] QToolButton *pictureButton(const QString &name, const QString &picture,
                                         QWidget *parent, int size = 36);
// A picture that lies over a button; while it is visible it takes the clicks, so the button
// cannot be used.
[[nodiscard]] QLabel *coverPicture(const QString &name, QToolButton *button);

// A tool tip that shows `text` as it is. Qt takes a tip that looks like HTML for rich text and
// has no plain-text setting for tips, so such a text is handed over as HTML that shows it
// literally; any other text stays as it is.
[[nodiscard]] QString plainToolTip(const QString &text);

} // namespace Widgets

} // namespace quillmend::ui
