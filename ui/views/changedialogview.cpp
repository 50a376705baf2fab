/*
 * Builds the main dialog's widgets: a tab widget of three pages, a column of picture buttons
 * beside it, and the undo button in a row underneath. Widgets are created here with object names
 * only. Those names match the control names of the text table, and tab titles and button captions
 * are left empty. refreshed then adds or removes the close box according to the model's lock.
 */
#include "ui/views/changedialogview.h"

#include "ui/models/changedialog.h"
#include "ui/views/widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

// A check box shown below and to the right of the one it depends on.
QWidget *indented(QWidget *widget)
{
    // The row takes the widget's current parent, so it lands on the same page. Only then is the
    // widget moved into the row.
    auto *row = new QWidget(widget->parentWidget());
    auto *layout = new QHBoxLayout(row);
    // The 22-pixel left margin is what shows the check box as dependent on the one above it.
    layout->setContentsMargins(22, 0, 0, 0);
    widget->setParent(row);
    layout->addWidget(widget);
    return row;
}

QWidget *processingPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(u"Page1"_s);
    auto *layout = new QVBoxLayout(page);

    auto *sequenceRow = new QHBoxLayout;
    auto *sequenceLabel = Widgets::label(u"LabelSequence"_s, page);
    auto *sequence = Widgets::comboBox(u"ComboBoxSequence"_s, page);
    // As buddy, the label's keyboard letter moves focus to the combo box.
    sequenceLabel->setBuddy(sequence);
    sequenceRow->addWidget(sequenceLabel);
    sequenceRow->addWidget(sequence);
    sequenceRow->addWidget(
        Widgets::pictureButton(u"CommandButtonUserSettings"_s, u"settings"_s, page, 26));
    sequenceRow->addStretch();
    layout->addLayout(sequenceRow);

    // All five scope option buttons and the filter row share the frame as their parent.
    auto *selection = Widgets::frame(u"FrameSelection"_s, page);
    auto *scope = new QVBoxLayout(selection);
    for (const QStringView name :
         {u"OptionButtonSelection", u"OptionButtonFolder", u"OptionButtonFolders",
          u"OptionButtonStore", u"OptionButtonOutlook"})
        scope->addWidget(Widgets::optionButton(name.toString(), selection));
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(Widgets::checkBox(u"CheckBoxCatFilter"_s, selection));
    filterRow->addStretch();
    filterRow->addWidget(Widgets::optionButton(u"OptionButtonOR"_s, selection));
    filterRow->addWidget(Widgets::optionButton(u"OptionButtonAND"_s, selection));
    scope->addLayout(filterRow);
    layout->addWidget(selection);
    layout->addStretch();
    return page;
}

QWidget *settingsPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(u"Page2"_s);
    auto *layout = new QVBoxLayout(page);
    // A dependent box is indented, and it appears under the nearest non-dependent box added before
    // it. Reordering the calls below therefore changes which box it seems to depend on.
    const auto add = [&](const QString &name, bool dependent) {
        QWidget *box = Widgets::checkBox(name, page);
        layout->addWidget(dependent ? indented(box) : box);
    };
    add(u"CheckBoxAddTitle"_s, false);
    // Shown under CheckBoxAddTitle.
    add(u"CheckBoxAskTitle"_s, true);
    add(u"CheckBoxAssignNames"_s, false);
    add(u"CheckBoxNameSequence"_s, false);
    add(u"CheckBoxFileAs"_s, false);
    // Both comma and title boxes go under CheckBoxFileAs, and the next pair goes under
    // CheckBoxDisplayAs.
    add(u"CheckBoxCommaFileAs"_s, true);
    add(u"CheckBoxTitleFileAs"_s, true);
    add(u"CheckBoxDisplayAs"_s, false);
    add(u"CheckBoxCommaDisplayAs"_s, true);
    add(u"CheckBoxTitleDisplayAs"_s, true);
    layout->addStretch();
    return page;
}

QWidget *optionsPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(u"Page3"_s);
    auto *layout = new QVBoxLayout(page);
    // The boxes appear in this order, one per line, above the preview row.
    for (const QStringView name :
         {u"CheckBoxAllEMails", u"CheckBoxWarnings", u"CheckBoxConfirm", u"CheckBoxAutoChange",
          u"CheckBoxMenuBar", u"CheckBoxDeletePreviewFiles"})
        layout->addWidget(Widgets::checkBox(name.toString(), page));
    auto *previewRow = new QHBoxLayout;
    auto *previewLabel = Widgets::label(u"LabelPreview"_s, page);
    auto *preview = Widgets::comboBox(u"ComboBoxPreview"_s, page);
    previewLabel->setBuddy(preview);
    previewRow->addWidget(previewLabel);
    previewRow->addWidget(preview);
    previewRow->addStretch();
    layout->addLayout(previewRow);
    layout->addStretch();
    return page;
}

} // namespace

ChangeDialogView::ChangeDialogView(ChangeDialog &model, QWidget *owner)
    : FormWindow(model, owner)
{
    auto *outer = new QVBoxLayout(this);
    auto *layout = new QHBoxLayout;
    outer->addLayout(layout);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(u"MultiPage"_s);
    // The tabs are added in the order Page1, Page2, Page3, matching their object names.
    pages->addTab(processingPage(pages), QString());
    pages->addTab(settingsPage(pages), QString());
    pages->addTab(optionsPage(pages), QString());
    pages->setMinimumWidth(330);
    layout->addWidget(pages);

    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 22, 0, 0);
    const struct
    {
        QString button;
        QString picture;
        QString cover;
    } column[] = {
        {u"CommandButtonPreview"_s, u"preview"_s, u"ImagePreview"_s},
        {u"CommandButtonRun"_s, u"run"_s, u"ImageRun"_s},
        {u"CommandButtonInfo"_s, u"info"_s, u"ImageInfo"_s},
        {u"CommandButtonHelp"_s, u"help"_s, QString()},
        {u"CommandButtonExit"_s, u"exit"_s, u"ImageExit"_s},
    };
    // Each entry pairs a button name with its picture and the name of the picture laid over it.
    for (const auto &entry : column) {
        QToolButton *button = Widgets::pictureButton(entry.button, entry.picture, this, 44);
        // Help is the only entry without a cover picture, so its empty name is skipped.
        if (!entry.cover.isEmpty())
            (void)Widgets::coverPicture(entry.cover, button);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    // Below the pages, apart from the run buttons: it takes back what they did.
    auto *undoRow = new QHBoxLayout;
    undoRow->addStretch();
    auto *undo = new QPushButton(this);
    undo->setObjectName(u"CommandButtonUndo"_s);
    undoRow->addWidget(undo);
    outer->addLayout(undoRow);
    // This runs after every child widget exists, so each named widget is there to be bound.
    bindModel();
}

void ChangeDialogView::refreshed()
{
    // The window is closable only while the model is not locked.
    const bool closable = !static_cast<ChangeDialog &>(model()).isLocked();
    // Returning when the flag already matches avoids hiding and reshowing the window on every
    // refresh.
    if (windowFlags().testFlag(Qt::WindowCloseButtonHint) == closable)
        return;
    const bool shown = isVisible();
    // Changing window flags on a visible Qt widget hides it, so a window that was shown is shown
    // again.
    setWindowFlag(Qt::WindowCloseButtonHint, closable);
    if (shown)
        show();
}

} // namespace quillmend::ui
