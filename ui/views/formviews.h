#pragma once

#include "ui/views/formwindow.h"

namespace quillmend::ui {

class AskNameDialog;
class AskTitleDialog;
class AssignNamesDialog;
class CategoriesDialog;
class DisplayAsDialog;
class QuestionDialog;
class StatusWindow;
class UserFormatDialog;

// The windows of the smaller forms. Each builds its controls under their names and leaves
// every rule to its model.

class DisplayAsView final : public FormWindow
{
public:
    explicit DisplayAsView(DisplayAsDialog &model, QWidget *owner = nullptr);
};

class AssignNamesView final : public FormWindow
{
public:
    explicit AssignNamesView(AssignNamesDialog &model, QWidget *owner = nullptr);
};

class UserFormatView final : public FormWindow
{
public:
    explicit UserFormatView(UserFormatDialog &model, QWidget *owner = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class StatusWindowView final : public FormWindow
{
public:
    explicit StatusWindowView(StatusWindow &model, QWidget *owner = nullptr);
};

// The two question dialogs: the question, the contact's File as and folder, and one place
// that shows either the answers or, while the pointer rests on the contact, its summary.
class QuestionView : public FormWindow
{
public:
    QuestionView(QuestionDialog &model, QWidget *owner);

protected:
    // Builds the left column around the answers' frame, and the buttons on the right.
    void buildAround(QWidget *answers);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class AskNameView final : public QuestionView
{
public:
    explicit AskNameView(AskNameDialog &model, QWidget *owner = nullptr);
};

class AskTitleView final : public QuestionView
{
public:
    explicit AskTitleView(AskTitleDialog &model, QWidget *owner = nullptr);
};

class CategoriesView final : public FormWindow
{
public:
    explicit CategoriesView(CategoriesDialog &model, QWidget *owner = nullptr);
};

} // namespace quillmend::ui
