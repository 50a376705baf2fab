/*
 * Builds the modal information window with the program picture on the left, the product, version,
 * description and language lines in the middle, and the exit and help buttons on the right. All
 * captions and tips come in the given language. ShowInfo builds the window on the stack and runs
 * it, so the window is gone once it closes.
 */
#include "ui/views/infowindow.h"

#include "ui/texts.h"
#include "ui/views/formwindow.h"
#include "ui/views/icons.h"
#include "ui/views/widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillmend::ui {

InfoWindow::InfoWindow(const QString &language, std::function<void()> showHelp, QWidget *owner)
    : QDialog(owner, FormWindow::FormFlags)
{
    const auto text = [&](QStringView control) {
        return controlTexts(u"frmInfo", control, language);
    };
    setObjectName(u"frmInfo"_s);
    setWindowTitle(formCaption(u"frmInfo", language));
    setWindowIcon(Icons::program());
    auto *layout = new QHBoxLayout(this);
    auto *picture = Widgets::label(u"ImageProgram"_s, this);
    picture->setPixmap(Icons::picture(u"program"_s, 64));
    picture->setAlignment(Qt::AlignTop);
    layout->addWidget(picture);

    auto *texts = new QVBoxLayout;
    auto *product = Widgets::label(u"LabelProduct"_s, this);
    QFont bold = product->font();
    bold.setBold(true);
    // The product line is bold and 1.4 times the label's usual size, so a 9 point font becomes
    // 12.6 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    product->setFont(bold);
    product->setText(text(u"LabelProduct").caption);
    texts->addWidget(product);
    auto *version = Widgets::label(u"LabelVersion"_s, this);
    // The build's QUILLMEND_VERSION follows the translated caption after one space.
    version->setText(text(u"#Version").caption + u' ' + QStringLiteral(QUILLMEND_VERSION));
    texts->addWidget(version);
    auto *description = Widgets::label(u"LabelDescription"_s, this, true);
    description->setText(text(u"LabelDescription").caption);
    // The fixed width makes the wrapped description break into lines instead of widening the
    // window.
    description->setFixedWidth(280);
    texts->addWidget(description);
    auto *languageLine = Widgets::label(u"LabelLanguage"_s, this);
    languageLine->setText(text(u"#Language").caption);
    texts->addWidget(languageLine);
    texts->addStretch();
    layout->addLayout(texts);

    auto *buttons = new QVBoxLayout;
    auto *exit = Widgets::pictureButton(u"CommandButtonExit"_s, u"exit"_s, this);
    exit->setToolTip(text(u"CommandButtonExit").toolTip);
    auto *help = Widgets::pictureButton(u"CommandButtonHelp"_s, u"help"_s, this);
    help->setToolTip(text(u"CommandButtonHelp").toolTip);
    buttons->addWidget(exit);
    buttons->addWidget(help);
    buttons->addStretch();
    layout->addLayout(buttons);
    // SetFixedSize holds the window at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(exit, &QToolButton::clicked, this, &QDialog::accept);
    // The help function is moved into the connection, which keeps it for as long as the window
    // lives. A click does nothing when no function was given.
    connect(help, &QToolButton::clicked, this, [showHelp = std::move(showHelp)] {
        if (showHelp)
            showHelp();
    });
}

void ShowInfo(const QString &language, const std::function<void()> &showHelp, QWidget *owner)
{
    InfoWindow window(language, showHelp, owner);
    window.exec();
}

} // namespace quillmend::ui
