#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace quillmend::ui {

// What one control shows in one language: its caption, the letter that reaches it from the
// keyboard (none: a null character) and its tool tip. A control absent from the table keeps
// what its form gave it.
struct ControlTexts
{
    QString caption;
    QChar accelerator;
    QString toolTip;

    friend bool operator==(const ControlTexts &, const ControlTexts &) = default;
};

// The texts of every form in German and English. The empty control name stands for the
// form itself: its caption is the window title, by which other code finds the window.
[[nodiscard]] ControlTexts controlTexts(QStringView formName, QStringView controlName,
                                        const QString &language);
[[nodiscard]] bool hasControlTexts(QStringView formName, QStringView controlName);

// The window title of a form in a language.
[[nodiscard]] QString formCaption(QStringView formName, const QString &language);

// The caption as a toolkit label with its mnemonic: an ampersand before the first letter
// that equals the accelerator regardless of case; ampersands of the caption itself are
// doubled so that they show.
[[nodiscard]] QString withAccelerator(const QString &caption, QChar accelerator);

} // namespace quillmend::ui
