/*
 * Builds the widget trees of the smaller forms, giving each control the name of the model control
 * it shows and then calling bindModel. bindModel must come last in each constructor, after every
 * named widget exists. Most forms end with a column of picture buttons on the right, built by
 * buttonColumn. QuestionView is shared by the name and title questions: a subclass builds its
 * answers frame and passes it to buildAround, which adds the common contact boxes and buttons. Two
 * event filters forward input that the binding does not carry: Escape in the format box, and the
 * pointer entering or leaving the contact box.
 */
#include "ui/views/formviews.h"

#include "ui/models/asknamedialog.h"
#include "ui/models/asktitledialog.h"
#include "ui/models/assignnamesdialog.h"
#include "ui/models/categoriesdialog.h"
#include "ui/models/displayasdialog.h"
#include "ui/models/statuswindow.h"
#include "ui/models/userformatdialog.h"
#include "ui/views/widgets.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

// A column of picture buttons at the right of a form.
QVBoxLayout *buttonColumn(QWidget *parent,
                          std::initializer_list<std::pair<QString, QString>> buttons)
{
    // The stretch after the buttons keeps them packed at the top of the column, however tall the
    // form grows.
    auto *column = new QVBoxLayout;
    for (const auto &[name, picture] : buttons)
        column->addWidget(Widgets::pictureButton(name, picture, parent));
    column->addStretch();
    return column;
}

} // namespace

DisplayAsView::DisplayAsView(DisplayAsDialog &model, QWidget *owner)
    : FormWindow(model, owner)
{
    auto *layout = new QHBoxLayout(this);
    auto *frame = Widgets::frame(u"FrameDisplayAs"_s, this);
    auto *options = new QVBoxLayout(frame);
    // The three option buttons are added top to bottom in this order, each converted from a string
    // view to the name the model uses.
    for (const QStringView name :
         {u"OptionButtonNameAndEmail", u"OptionButtonNameOnly", u"OptionButtonEmailOnly"})
        options->addWidget(Widgets::optionButton(name.toString(), frame));
    options->addSpacing(6);
    options->addWidget(Widgets::checkBox(u"CheckBoxCompany"_s, frame));
    layout->addWidget(frame);
    layout->addLayout(buttonColumn(
        this, {{u"CommandButtonExit"_s, u"exit"_s}, {u"CommandButtonHelp"_s, u"help"_s}}));
    bindModel();
}

AssignNamesView::AssignNamesView(AssignNamesDialog &model, QWidget *owner)
    : FormWindow(model, owner)
{
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *hint = Widgets::label(u"LabelHint"_s, this, true);
    hint->setFixedWidth(300);
    left->addWidget(hint);

    auto *source = Widgets::frame(u"FrameSource"_s, this);
    auto *fields = new QFormLayout(source);
    for (const auto &[labelName, comboName] :
         {std::pair{u"LabelFirstName"_s, u"ComboBoxFirstName"_s},
          std::pair{u"LabelLastName"_s, u"ComboBoxLastName"_s}}) {
        auto *label = Widgets::label(labelName, source);
        auto *combo = Widgets::comboBox(comboName, source);
        combo->setMinimumWidth(170);
        // Buddying lets a mnemonic in the label's text move the focus to its combo box.
        label->setBuddy(combo);
        fields->addRow(label, combo);
    }
    left->addWidget(source);

    auto *options = Widgets::frame(u"FrameOptions"_s, this);
    auto *boxes = new QVBoxLayout(options);
    boxes->addWidget(Widgets::checkBox(u"CheckBoxIgnore"_s, options));
    boxes->addWidget(Widgets::checkBox(u"CheckBoxAskName"_s, options));
    left->addWidget(options);
    layout->addLayout(left);
    layout->addLayout(buttonColumn(
        this, {{u"CommandButtonExit"_s, u"exit"_s}, {u"CommandButtonHelp"_s, u"help"_s}}));
    bindModel();
}

UserFormatView::UserFormatView(UserFormatDialog &model, QWidget *owner)
    : FormWindow(model, owner)
{
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *fieldsLabel = Widgets::label(u"LabelFields"_s, this);
    auto *fields = Widgets::comboBox(u"ComboBoxFields"_s, this);
    fields->setMaxVisibleItems(20);
    fieldsLabel->setBuddy(fields);
    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(fields, 1);
    fieldRow->addWidget(Widgets::pictureButton(u"CommandButtonInsert"_s, u"insert"_s, this, 28));
    left->addWidget(fieldsLabel);
    left->addLayout(fieldRow);
    auto *formatLabel = Widgets::label(u"LabelFormat"_s, this);
    auto *format = new QPlainTextEdit(this);
    format->setObjectName(u"TextBoxFormat"_s);
    format->setFixedSize(320, 90);
    // The view watches the format box's own events. Without this, Escape typed there would travel
    // up to FormWindow::keyPressEvent and close the form as the user's close box.
    format->installEventFilter(this);
    formatLabel->setBuddy(format);
    left->addWidget(formatLabel);
    left->addWidget(format);
    left->addWidget(Widgets::label(u"LabelHint"_s, this, true));
    layout->addLayout(left);
    layout->addLayout(buttonColumn(
        this, {{u"CommandButtonExit"_s, u"exit"_s}, {u"CommandButtonHelp"_s, u"help"_s}}));
    bindModel();
}

bool UserFormatView::eventFilter(QObject *watched, QEvent *event)
{
    // Only Escape key presses in TextBoxFormat are handled here. Returning true consumes them, so
    // the dialog never sees that Escape; every other event goes on to FormWindow's filter.
    if (watched->objectName() == u"TextBoxFormat" && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        static_cast<UserFormatDialog &>(model()).escapePressed();
        return true;
    }
    return FormWindow::eventFilter(watched, event);
}

StatusWindowView::StatusWindowView(StatusWindow &model, QWidget *owner)
    : FormWindow(model, owner)
{
    // A font set on the window is inherited by every child that does not set its own, so all the
    // labels use 9-point Tahoma.
    QFont tahoma(u"Tahoma"_s);
    tahoma.setPointSize(9);
    setFont(tahoma);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QProgressBar(this);
    bar->setObjectName(u"ProgressBar"_s);
    bar->setTextVisible(false);
    bar->setFixedWidth(360);
    layout->addWidget(bar);
    for (const QStringView name : {u"LabelContact", u"LabelProcess", u"LabelFolder", u"LabelStore"})
        layout->addWidget(Widgets::label(name.toString(), this));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Widgets::label(u"LabelHint"_s, this), 1);
    // The two buttons share one place; exactly one of them is visible.
    auto *place = new QWidget(this);
    auto *stack = new QStackedLayout(place);
    // In StackAll mode the stack does not hide the widget that is not current. Which button shows
    // therefore follows each button's own visibility rather than the stack's index.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(Widgets::pictureButton(u"CommandButtonCancel"_s, u"cancel"_s, place));
    stack->addWidget(Widgets::pictureButton(u"CommandButtonExit"_s, u"exit"_s, place));
    place->setFixedSize(36, 36);
    bottom->addWidget(place);
    layout->addLayout(bottom);
    bindModel();
}

QuestionView::QuestionView(QuestionDialog &model, QWidget *owner)
    : FormWindow(model, owner)
{}

// Must be called from a subclass constructor after the answers widget is built. It ends with
// bindModel, so the subclass adds no controls after calling it.
void QuestionView::buildAround(QWidget *answers)
{
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(Widgets::label(u"LabelInfo"_s, this));
    auto *contact = Widgets::readOnlyTextBox(u"TextBoxContact"_s, this);
    // Enter and Leave on the contact box reach eventFilter, which tells the model whether the
    // pointer rests on it.
    contact->installEventFilter(this);
    left->addWidget(contact);
    left->addWidget(Widgets::readOnlyTextBox(u"TextBoxFolderPath"_s, this));
    auto *summary = Widgets::label(u"LabelContact"_s, this, true);
    summary->setFrameShape(QFrame::StyledPanel);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The summary takes the answers' place while the pointer rests on the contact.
    auto *place = new QWidget(this);
    auto *stack = new QStackedLayout(place);
    stack->setStackingMode(QStackedLayout::StackAll);
    // Both widgets are reparented from the view to the shared place. The stack then lays them over
    // each other in the same rectangle, and StackAll leaves their visibility to each widget.
    answers->setParent(place);
    summary->setParent(place);
    stack->addWidget(answers);
    stack->addWidget(summary);
    left->addWidget(place);
    layout->addLayout(left);
    layout->addLayout(buttonColumn(this, {{u"CommandButtonSkip"_s, u"skip"_s},
                                          {u"CommandButtonCancel"_s, u"cancel"_s},
                                          {u"CommandButtonHelp"_s, u"help"_s}}));
    bindModel();
}

bool QuestionView::eventFilter(QObject *watched, QEvent *event)
{
    // Enter gives true and Leave gives false. Unlike the Escape filter, this one never consumes
    // the event and always passes it on to FormWindow's filter.
    if (watched->objectName() == u"TextBoxContact" &&
        (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        static_cast<QuestionDialog &>(model()).pointerOverContact(event->type() == QEvent::Enter);
    return FormWindow::eventFilter(watched, event);
}

AskNameView::AskNameView(AskNameDialog &model, QWidget *owner)
    : QuestionView(model, owner)
{
    auto *frame = Widgets::frame(u"FrameName"_s, this);
    auto *options = new QVBoxLayout(frame);
    options->addWidget(Widgets::optionButton(u"OptionButtonYes"_s, frame));
    options->addWidget(Widgets::optionButton(u"OptionButtonNo"_s, frame));
    // The frame's minimum width (300 here, 330 in the title form) also sets the width of the
    // shared place that the summary fills.
    frame->setMinimumWidth(300);
    buildAround(frame);
}

AskTitleView::AskTitleView(AskTitleDialog &model, QWidget *owner)
    : QuestionView(model, owner)
{
    auto *frame = Widgets::frame(u"FrameTitle"_s, this);
    auto *grid = new QGridLayout(frame);
    // One option button per name in ChoiceButtons, all in row 0. The user-title row and the hint
    // below it span four columns from column 0.
    for (int column = 0; column < int(AskTitleDialog::ChoiceButtons.size()); ++column)
        grid->addWidget(Widgets::optionButton(AskTitleDialog::ChoiceButtons.at(column), frame), 0,
                        column);
    auto *userRow = new QHBoxLayout;
    userRow->addWidget(Widgets::optionButton(u"OptionButtonUserTitle"_s, frame));
    auto *combo = Widgets::comboBox(u"ComboBoxUserTitle"_s, frame, true);
    combo->setMinimumWidth(160);
    userRow->addWidget(combo, 1);
    userRow->addWidget(Widgets::pictureButton(u"CommandButtonDelete"_s, u"delete"_s, frame, 28));
    grid->addLayout(userRow, 1, 0, 1, 4);
    auto *hint = Widgets::label(u"LabelUserTitleHint"_s, frame, true);
    hint->setStyleSheet(u"color: gray; font-style: italic;"_s);
    grid->addWidget(hint, 2, 0, 1, 4);
    frame->setMinimumWidth(330);
    buildAround(frame);
}

CategoriesView::CategoriesView(CategoriesDialog &model, QWidget *owner)
    : FormWindow(model, owner)
{
    auto *layout = new QHBoxLayout(this);
    auto *list = new QListWidget(this);
    list->setObjectName(u"ListBoxCategroies"_s);
    // MultiSelection makes each click toggle an entry without a modifier key, so several
    // categories can be chosen.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setFixedSize(220, 260);
    layout->addWidget(list);
    layout->addLayout(buttonColumn(
        this, {{u"CommandButtonSave"_s, u"save"_s}, {u"CommandButtonExit"_s, u"cancel"_s}}));
    bindModel();
}

} // namespace quillmend::ui
