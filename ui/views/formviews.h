#pragma once

#include "ui/views/formwindow.h"

namespace quillmend::ui {

class AskNameDialog;
class AskTitleDialog;
class AssignNamesDialog;
class CategoriesDialog;
class DisplayAsDialog;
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

class AskNameView final : public FormWindow
{
public:
    explicit AskNameView(AskNameDialog &model, QWidget *owner = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class AskTitleView final : public FormWindow
{
public:
    explicit AskTitleView(AskTitleDialog &model, QWidget *owner = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class CategoriesView final : public FormWindow
{
public:
    explicit CategoriesView(CategoriesDialog &model, QWidget *owner = nullptr);
};

} // namespace quillmend::ui
