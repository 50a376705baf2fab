/*
 * Creates the forms' controls, each named by its control name and owned by the given parent. A
 * cover picture is a child label that fills its button and, once shown, keeps the mouse away from
 * that button. plainToolTip keeps tip text from being read as rich text.
 */
#include "ui/views/widgets.h"

#include "ui/views/icons.h"

#include <QMouseEvent>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace quillmend::ui::Widgets {

namespace {

class CoverLabel final : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Each press, release and double click is accepted here, so it stops at the label instead of
    // passing on to the button that is its parent.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
};

template<class W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

QCheckBox *checkBox(const QString &name, QWidget *parent)
{
    return named(new QCheckBox(parent), name);
}

QRadioButton *optionButton(const QString &name, QWidget *parent)
{
    return named(new QRadioButton(parent), name);
}

QLabel *label(const QString &name, QWidget *parent, bool wordWrap)
{
    auto *text = named(new QLabel(parent), name);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(wordWrap);
    return text;
}

QGroupBox *frame(const QString &name, QWidget *parent)
{
    return named(new QGroupBox(parent), name);
}

QComboBox *comboBox(const QString &name, QWidget *parent, bool editable)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(editable);
    return combo;
}

QLineEdit *readOnlyTextBox(const QString &name, QWidget *parent)
{
    auto *text = named(new QLineEdit(parent), name);
    text->setReadOnly(true);
    return text;
}

QToolButton *pictureButton(const QString &name, const QString &picture, QWidget *parent, int size)
{
    auto *button = named(new QToolButton(parent), name);
    button->setIcon(Icons::button(picture));
    // The picture is 10 pixels smaller than the button, so the default 36-pixel button shows it at
    // 26 by 26.
    button->setIconSize(QSize(size - 10, size - 10));
    button->setFixedSize(size, size);
    button->setAutoRaise(false);
    return button;
}

QLabel *coverPicture(const QString &name, QToolButton *button)
{
    auto *cover = named(new CoverLabel(button), name);
    // The cover takes the button's size at this moment, so the button must already have its final
    // size, which pictureButton fixes when it creates the button.
    cover->setPixmap(Icons::picture(u"cover"_s, button->width()));
    cover->setGeometry(0, 0, button->width(), button->height());
    cover->setVisible(false);
    return cover;
}

QString plainToolTip(const QString &text)
{
    // convertFromPlainText escapes the markup, so a tip such as "<b>x</b>" is shown with its tags.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

} // namespace quillmend::ui::Widgets
