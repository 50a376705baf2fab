/*
 * Keeps the widgets of a form in step with its model in both directions. bind looks up each of the
 * model's control names as an object name below the root, remembers the widgets it finds and
 * connects their signals so that edits, clicks and selections reach the model; it then refreshes
 * once. refresh writes the model's state back into every remembered widget. While it runs, the
 * shared mRefreshing flag stops the handlers from sending that state back to the model. Texts are
 * converted between the model's CR LF and the widgets' LF, and cursor positions are counted in the
 * model's form.
 */
#include "ui/views/formbinder.h"

#include "ui/models/formmodel.h"
#include "ui/texts.h"
#include "ui/views/widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

namespace {

// The forms toolkit writes colours as 0x00BBGGRR.
QColor fromToolkitColor(quint32 value)
{
    // For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

// Texts of the model keep CR LF; text widgets use LF.
QString toWidgetText(const QString &text)
{
    QString shown = text;
    // For example, "a\r\nb" becomes "a\nb"; a lone CR is left as it is.
    return shown.replace(u"\r\n"_s, u"\n"_s);
}

QString fromWidgetText(const QString &text)
{
    QString stored = text;
    // Meant for text read from a widget, which holds LF only; each LF becomes CR LF.
    return stored.replace(u"\n"_s, u"\r\n"_s);
}

} // namespace

int pointsToPixels(double points)
{
    // The desktop's font is wider than the one the widths were chosen for; a point of the
    // forms is drawn a little wider than a typographic one so that the texts fit.
    return int(std::lround(points * 1.7));
}

FormBinder::FormBinder(FormModel &model, QWidget &root)
    : mModel(model)
    , mRoot(root)
{}

void FormBinder::bind()
{
    // Control names that have no widget below the root are skipped, and so they are never
    // refreshed.
    for (const QString &name : mModel.controlNames()) {
        QWidget *widget = mRoot.findChild<QWidget *>(name);
        // Pages of a tab control belong to the tab control, which shows their captions.
        if (!widget || qobject_cast<QStackedWidget *>(widget->parentWidget()))
            continue;
        mBound.append({name, widget});
        connectWidget(name, widget);
    }
    // This first refresh shows the model's state before the user can act on any widget.
    refresh();
}

void FormBinder::connectWidget(const QString &name, QWidget *widget)
{
    // Each handler is connected with its widget as context, so the connection ends when that
    // widget is destroyed. Each handler returns while mRefreshing is set, a second guard on top of
    // the signal blocker used in show.
    FormModel *model = &mModel;
    if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
        // The model keeps the buttons of a group exclusive, and may refuse a choice.
        radio->setAutoExclusive(false);
        // Clicking the chosen button again leaves it chosen.
        QObject::connect(radio, &QRadioButton::toggled, radio, [this, model, name](bool on) {
            if (mRefreshing)
                return;
            // Turning a button off is never sent to the model: refresh sets it back to the model's
            // value, so the button goes off only when the model says so.
            if (on)
                model->setValue(name, true);
            else
                refresh();
        });
    } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        QObject::connect(check, &QCheckBox::toggled, check, [this, model, name](bool on) {
            if (!mRefreshing)
                model->setValue(name, on);
        });
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // Only buttons that are neither radio buttons nor check boxes reach this branch, because
        // both of those derive from QAbstractButton and are matched first.
        QObject::connect(button, &QAbstractButton::clicked, button, [this, model, name] {
            if (!mRefreshing)
                model->click(name);
        });
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // An editable combo sends its text to the model, while a fixed one sends its item index.
        if (combo->isEditable()) {
            QObject::connect(combo, &QComboBox::editTextChanged, combo,
                             [this, model, name](const QString &text) {
                                 if (!mRefreshing)
                                     model->setText(name, text);
                             });
        } else {
            QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                             [this, model, name](int index) {
                                 if (!mRefreshing)
                                     model->setListIndex(name, index);
                             });
        }
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        // textEdited fires only for the user's edits, not for setText, so the text written in show
        // is not sent back.
        QObject::connect(line, &QLineEdit::textEdited, line,
                         [this, model, name](const QString &text) {
                             if (!mRefreshing)
                                 model->setText(name, text);
                         });
        QObject::connect(line, &QLineEdit::cursorPositionChanged, line,
                         [this, model, name](int, int position) {
                             if (!mRefreshing)
                                 model->setCursorPosition(name, position);
                         });
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(widget)) {
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, model, name, edit] {
            if (!mRefreshing)
                model->setText(name, fromWidgetText(edit->toPlainText()));
        });
        QObject::connect(
            edit, &QPlainTextEdit::cursorPositionChanged, edit, [this, model, name, edit] {
                if (mRefreshing)
                    return;
                // Positions count CR LF as two characters, as the model does.
                const QString before = edit->toPlainText().left(edit->textCursor().position());
                // For example, a widget holding "ab\ncd" with the cursor after the c has "ab\nc"
                // before it, which becomes "ab\r\nc", so the model gets position 5.
                model->setCursorPosition(name, int(fromWidgetText(before).size()));
            });
    } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, model, name](int index) {
            if (!mRefreshing)
                model->setText(name, QString::number(index));
        });
    } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
        QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, model, name, list] {
            if (mRefreshing)
                return;
            // The model gets one flag per item, in the order of the list.
            QList<bool> selected;
            for (int i = 0; i < list->count(); ++i)
                selected.append(list->item(i)->isSelected());
            model->setSelected(name, selected);
        });
    }
}

void FormBinder::refresh()
{
    mRefreshing = true;
    // An empty caption leaves the window title as it is.
    if (!mModel.caption().isEmpty())
        mRoot.setWindowTitle(mModel.caption());
    for (const Bound &bound : std::as_const(mBound)) {
        // The guarded pointer is null once its widget has been destroyed, and such entries are
        // skipped.
        if (bound.widget)
            show(bound.name, bound.widget);
    }
    // Focus is moved only when the model's focus name changes, so a refresh does not take back the
    // focus the user moved elsewhere.
    if (mModel.focus() != mFocusShown) {
        mFocusShown = mModel.focus();
        if (auto *widget = mRoot.findChild<QWidget *>(mFocusShown))
            widget->setFocus();
    }
    mRefreshing = false;
}

void FormBinder::show(const QString &name, QWidget *widget)
{
    const ControlState &state = mModel.control(name);
    const QSignalBlocker blocker(widget);
    widget->setEnabled(state.enabled);
    // The visibility of a top-level window is left to whoever shows the form.
    if (!widget->isWindow())
        widget->setVisible(state.visible);
    widget->setToolTip(Widgets::plainToolTip(state.toolTip));
    const QString label = withAccelerator(state.caption, state.accelerator);

    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // An empty caption keeps the text the form gave the button.
        if (!state.caption.isEmpty())
            button->setText(label);
        if (button->isCheckable())
            button->setChecked(state.value);
    } else if (auto *text = qobject_cast<QLabel *>(widget)) {
        // A label that shows a picture keeps it while its caption is empty, because setting text
        // replaces the pixmap.
        if (!state.caption.isEmpty() || text->pixmap().isNull())
            text->setText(state.accelerator.isNull() ? state.caption : label);
        // A colour of 0 leaves the label's palette as it is.
        if (state.foreColor != 0) {
            QPalette palette = text->palette();
            palette.setColor(QPalette::WindowText, fromToolkitColor(state.foreColor));
            text->setPalette(palette);
        }
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        group->setTitle(label);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        // The items are rebuilt only when they differ, so an unchanged list keeps its state in the
        // widget.
        if (items != state.list) {
            combo->clear();
            combo->addItems(state.list);
        }
        if (combo->isEditable()) {
            if (combo->currentText() != state.text)
                combo->setEditText(state.text);
        } else {
            combo->setCurrentIndex(state.listIndex());
        }
        if (state.width > 0)
            combo->setFixedWidth(pointsToPixels(state.width));
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        if (line->text() != state.text)
            line->setText(state.text);
        line->setCursorPosition(state.cursorPosition);
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(widget)) {
        const QString shown = toWidgetText(state.text);
        if (edit->toPlainText() != shown)
            edit->setPlainText(shown);
        QTextCursor cursor = edit->textCursor();
        const QString before = state.text.left(state.cursorPosition);
        // For example, text "ab\r\ncd" with position 5 gives "ab\r\nc", which becomes "ab\nc", so
        // the cursor goes to 4. The position is clamped to the length of the shown text.
        cursor.setPosition(std::min(int(toWidgetText(before).size()), int(shown.size())));
        edit->setTextCursor(cursor);
    } else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        // A text that is not a number gives index 0.
        tabs->setCurrentIndex(state.text.toInt());
        for (int i = 0; i < tabs->count(); ++i) {
            // Each page's caption comes from the control named after the page's object name; bind
            // skipped the pages themselves.
            const ControlState &page = mModel.control(tabs->widget(i)->objectName());
            if (!page.caption.isEmpty())
                tabs->setTabText(i, withAccelerator(page.caption, page.accelerator));
        }
    } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
        if (items != state.list) {
            list->clear();
            list->addItems(state.list);
        }
        // Items beyond the length of the model's selection list are left unselected.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(i < state.selected.size() && state.selected.at(i));
    } else if (auto *bar = qobject_cast<QProgressBar *>(widget)) {
        // The range is at least 0 to 1; for example, a maximum of 0 still gives a range of 0 to 1.
        bar->setRange(0, std::max(1, int(std::lround(state.maximum))));
        // The position is capped at the maximum; for example, a position of 12.6 with a maximum of
        // 10 shows 10.
        bar->setValue(int(std::lround(std::min(state.position, state.maximum))));
    }
}

} // namespace quillmend::ui
